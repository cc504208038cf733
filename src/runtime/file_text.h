#pragma once
// Whole files read from outside the program (boards, scenes, input scripts):
// only a regular file, after links, and no more than a limit, so a named
// pipe, a device or a runaway file is refused at once instead of hanging the
// program or filling its memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace tumble {

// The limits, each far above any real file of its kind.
inline constexpr std::size_t kBoardFileLimit = std::size_t{1} << 20;    // 1 MiB; a 16 x 16 board is under 1 KB
inline constexpr std::size_t kSceneFileLimit = std::size_t{64} << 20;   // 64 MiB; the largest scene is 250 KB
inline constexpr std::size_t kInputFileLimit = std::size_t{256} << 20;  // 256 MiB; a soak's million frames are ~10 MB

// The whole of `file` in `text`. False, with the reason in `why` ("cannot be
// read", "is not a regular file (a named pipe)", "is larger than 1 MiB"),
// when it is missing or unreadable, is not a regular file or holds more than
// `limit` bytes; `text` is then empty. Reads at most `limit` + 1 bytes
// whatever the file claims its size is.
bool readFileText(const std::filesystem::path& file, std::size_t limit, std::string& text, std::string& why);

}  // namespace tumble
