#pragma once
// What the rolling-block and paint board files share: plain-text lines,
// '#' comments whose "name:", "teaches:" and "caption:" lines make the header, and the
// way messages name a place ("LABEL:LINE:COL: message"). Each game's parser
// reads its sections and grid from the lines this reader hands it.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tumble::board {

// `s` without leading and trailing spaces, tabs and carriage returns.
std::string trim(const std::string& s);
// A symbol as messages show it: 'x', "a tab" or "byte 0xNN".
std::string quoted(char c);
// "LABEL:LINE:COL: what".
std::string placeError(const std::string& label, int line, int column, const std::string& what);

// The lines of a board file that are not comments, numbered from 1, without
// a line end's carriage return; the comments passed on the way fill the header.
class BoardLines {
public:
    explicit BoardLines(std::string text) : text_(std::move(text)) {}
    // The next line that is not a comment; false at the end of the text.
    bool next(int& line, std::string& raw);

    std::string name, teaches;
    // Every "# caption:" line, with its number: the board's parser decides
    // what a good one is.
    struct Caption {
        int line = 0;
        std::string text;
    };
    std::vector<Caption> captions;

private:
    // Split by hand: a string stream's getline costs a browser's first
    // tier several times the whole parse.
    std::string text_;
    std::size_t at_ = 0;
    int line_ = 0;
};

// The file's text; false with "LABEL: cannot be read" (or why else it is
// refused: not a regular file, larger than kBoardFileLimit) when it cannot be.
bool readText(const std::filesystem::path& file, const std::string& label, std::string& text, std::string& error);

}  // namespace tumble::board
