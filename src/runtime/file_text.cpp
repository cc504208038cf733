/*
 * Reads a file into a string in two stages: the file system is asked what the path is and how
 * large it claims to be, then the bytes are counted as they arrive. Either stage can refuse,
 * leaving `text` empty and a phrase in `why` fit to follow the file's name. The count decides in
 * the end, since the first stage only compares a claim.
 */
#include "runtime/file_text.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace tumble {

namespace {

const char* kindName(std::filesystem::file_type type) {
    using T = std::filesystem::file_type;
    switch (type) {
        case T::directory: return "a folder";
        case T::fifo: return "a named pipe";
        case T::character: return "a character device";
        case T::block: return "a block device";
        case T::socket: return "a socket";
        default: return "of an unknown kind";
    }
}

// Exact multiples of 1 MiB print as such: 1048576 gives "1 MiB", but 1572864 gives "1572864
// bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

bool readFileText(const std::filesystem::path& file, std::size_t limit, std::string& text, std::string& why) {
    namespace fs = std::filesystem;
    text.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::none) {
        // A loop of links or a folder we may not enter says why; a missing file needs no more.
        why = "cannot be read";
        if (ec && status.type() == fs::file_type::none) why += " (" + ec.message() + ")";
        return false;
    }
    if (status.type() != fs::file_type::regular) {
        why = std::string("is not a regular file (") + kindName(status.type()) + ")";
        return false;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > limit) {
        why = "is larger than " + sizeText(limit);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    // The size said is a hint only: a file may grow, and /proc files say 0.
    text.resize(ec ? 4096 : static_cast<std::size_t>(size) + 1);
    std::size_t have = 0;
    for (;;) {
        in.read(text.data() + have, static_cast<std::streamsize>(text.size() - have));
        have += static_cast<std::size_t>(in.gcount());
        if (!in || have > limit) break;
        // A buffer filled to the brim may mean more to come, so it doubles; one byte past the
        // limit is enough to prove the file too large.
        text.resize(std::min(text.size() * 2, limit + 1));
    }
    // Meeting the end of the file sets eofbit and failbit, the normal way out of the loop; badbit
    // alone means the reading broke.
    if (in.bad()) {
        text.clear();
        why = "cannot be read";
        return false;
    }
    if (have > limit) {
        text.clear();
        why = "is larger than " + sizeText(limit);
        return false;
    }
    text.resize(have);
    return true;
}

}  // namespace tumble
