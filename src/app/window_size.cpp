/*
 * Turns text such as "1280x720" into a size within the limits, and keeps a size in a one-line text
 * file. The file is read through the same parser as the option, so a remembered size is held to
 * the same limits; there the parser's message is dropped and the caller just gets no size. Writing
 * fills a sibling file that replaces the old one only once it is complete.
 */
#include "app/window_size.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include "runtime/file_text.h"

namespace tumble {

namespace {

bool parseSide(std::string_view text, int& out) {
    if (text.empty() || text.size() > 6) return false;
    // from_chars stops at the first character that is no digit, so the end check refuses "720p" as
    // well as the height "720x2" left from "1280x720x2".
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= kMinWindowSide && out <= kMaxWindowSide;
}

}  // namespace

std::optional<WindowSize> parseWindowSize(const std::string& text, std::string& error) {
    auto x = text.find('x');
    WindowSize size;
    if (x == std::string::npos || !parseSide(std::string_view(text).substr(0, x), size.width) ||
        !parseSide(std::string_view(text).substr(x + 1), size.height)) {
        error = "--size '" + text + "': expected WIDTHxHEIGHT in pixels, each " + std::to_string(kMinWindowSide) +
                " to " + std::to_string(kMaxWindowSide) + " (for example 1280x720)";
        return std::nullopt;
    }
    return size;
}

std::filesystem::path windowSizeFile(const std::filesystem::path& store) {
    return store.parent_path() / "window-size.txt";
}

std::optional<WindowSize> readWindowSize(const std::filesystem::path& file) {
    // One short line: anything else (a pipe, a device, a huge file) is no size.
    std::string text, why;
    if (!readFileText(file, 256, text, why)) return std::nullopt;
    std::string error;
    return parseWindowSize(text.substr(0, text.find('\n')), error);
}

bool writeWindowSize(const std::filesystem::path& file, WindowSize size) {
    std::error_code ec;
    // The result is not checked here: without the folder the stream below cannot open, and its
    // flush then fails.
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << size.width << 'x' << size.height << '\n';
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

}  // namespace tumble
