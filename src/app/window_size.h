#pragma once
// The window's size: the --size option, and the size the player last left
// the window at, kept in a small file beside the progress store (never in
// the store itself, whose keys belong to the game).

#include <filesystem>
#include <optional>
#include <string>

namespace tumble {

struct WindowSize {
    int width = 0, height = 0;
};

constexpr int kMinWindowSide = 90, kMaxWindowSide = 16384;

// "WxH" (for example 1280x720), each side 90 to 16384 pixels; nullopt with a
// message naming the text otherwise.
std::optional<WindowSize> parseWindowSize(const std::string& text, std::string& error);

// The file beside a progress store that remembers the window's size.
std::filesystem::path windowSizeFile(const std::filesystem::path& store);

// The remembered size; nullopt when there is none or the file does not hold one.
std::optional<WindowSize> readWindowSize(const std::filesystem::path& file);
// Writes it (to a new file, then renamed, so a crash leaves the old one whole); false on failure.
bool writeWindowSize(const std::filesystem::path& file, WindowSize size);

}  // namespace tumble
