/*
 * Loads a board file's text and splits it into lines for a board parser. BoardLines::next hands
 * out the lines that are not comments and collects the header from the comments it passes, so
 * name, teaches and captions are complete only once next has returned false.
 */
#include "boards/board_text.h"

#include "runtime/file_text.h"

namespace tumble::board {

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string quoted(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\t') return "a tab";
    if (u < 0x20 || u >= 0x7f) {
        static const char* hex = "0123456789abcdef";
        // High hex digit first: the byte 0xc3 takes hex[12] and hex[3] and reads "byte 0xc3".
        return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
    }
    return std::string("'") + c + "'";
}

std::string placeError(const std::string& label, int line, int column, const std::string& what) {
    return label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
}

bool BoardLines::next(int& line, std::string& raw) {
    while (at_ < text_.size()) {
        std::size_t end = text_.find('\n', at_);
        if (end == std::string::npos) end = text_.size();
        raw.assign(text_, at_, end - at_);
        // Steps over the newline. When the last line has none, this lands past the text's size,
        // which ends the loop too.
        at_ = end + 1;
        // Comment lines count as well, so messages give the file's own line numbers.
        ++line_;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw[0] != '#') {
            line = line_;
            return true;
        }
        std::string body = trim(raw.substr(1));
        if (body.starts_with("name:")) name = trim(body.substr(5));
        if (body.starts_with("teaches:")) teaches = trim(body.substr(8));
        if (body.starts_with("caption:")) captions.push_back({line_, trim(body.substr(8))});
    }
    return false;
}

bool readText(const std::filesystem::path& file, const std::string& label, std::string& text, std::string& error) {
    std::string why;
    if (readFileText(file, kBoardFileLimit, text, why)) return true;
    error = label + ": " + why;
    return false;
}

}  // namespace tumble::board
