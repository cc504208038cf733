// Share codes: every shipped board survives the trip, one board has one
// code whatever its file's comments and spacing, and a bad code is refused
// with one line that says what is wrong.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "puzzles/board_check.h"
#include "puzzles/board_code.h"
#include "boards/board_text.h"
#include "support/native_only.h"
#include "support/repo_root.h"

namespace {

using namespace tumble;

const std::filesystem::path& kRoot = testsupport::kRepoRoot;

// A failed read is recorded with EXPECT, because ASSERT needs a function that returns void. The
// caller still gets a string back and goes on with it.
std::string readFile(const std::filesystem::path& p) {
    std::string text, error;
    EXPECT_TRUE(board::readText(p, p.string(), text, error)) << error;
    return text;
}

// Encodes, decodes and encodes again, for either kind of board. It returns void so that ASSERT can
// be used; a failed ASSERT leaves this helper only, and the caller's loop goes on to the next
// board.
template <class B>
void expectRoundTrip(const B& original, const std::string& label) {
    std::string shared, error;
    ASSERT_TRUE(code::encode(original, shared, error)) << label << ": " << error;
    // The reader refuses anything longer than this bound, so a longer code could be shared but not
    // read back.
    EXPECT_LE(shared.size(), code::kMaxCodeLength) << label;
    // The URL-safe base64 alphabet, with '-' and '_' in place of '+' and '/', and no '=' padding.
    EXPECT_EQ(shared.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos)
        << label << ": " << shared;
    code::AnyBoard back;
    ASSERT_TRUE(code::decode(shared, back, error)) << label << ": " << error;
    // Must come before the std::get calls below, which throw when the variant holds the other
    // kind.
    ASSERT_TRUE(std::holds_alternative<B>(back)) << label << ": came back as the other kind of board";
    EXPECT_TRUE(code::sameBoard(original, std::get<B>(back))) << label;
    std::string again;
    ASSERT_TRUE(code::encode(std::get<B>(back), again, error)) << error;
    // Equal boards are not enough: the text must match as well, so that a board has a single code.
    EXPECT_EQ(again, shared) << label << ": the board read back gives another code";
}

TEST(BoardCode, EveryShippedBoardComesBackTheSame) {
    for (const char* set : {"block", "paint"}) {
        const auto files = check::boardFiles(kRoot / "levels" / set);
        // Without this an empty folder would run no round trip and still pass.
        ASSERT_FALSE(files.empty()) << set;
        for (const auto& f : files) {
            const std::string text = readFile(f), label = f.filename().string();
            std::string error;
            // The text decides which parser runs, not the folder the file came from.
            if (paint::isPaintBoard(text)) {
                paint::Board b;
                ASSERT_TRUE(paint::parseBoard(text, label, b, error)) << error;
                expectRoundTrip(b, std::string(set) + "/" + label);
            } else {
                board::Board b;
                ASSERT_TRUE(board::parseBoard(text, label, b, error)) << error;
                expectRoundTrip(b, std::string(set) + "/" + label);
            }
        }
    }
}

// The bytes are the format's, not the machine's (the checksum is the usual
// CRC-32, as zlib computes it): this pin holds on the
// desktop and in the browser build alike, and changes only with the format.
TEST(BoardCode, CommentsAndSpacingLeaveTheCodeAsItIs) {
    const std::string plain = "# name: Tiny\n# teaches: one roll\nboard:\nSoH\nhints:\n.1*\n";
    // Differs from the plain board in an extra comment, the spacing around the name, another
    // "teaches" text, blank lines, trailing spaces and CRLF line ends. Equal codes therefore also
    // show that "teaches" is not part of the code.
    const std::string noisy =
        "# a comment\n#   name:   Tiny  \n# teaches: something else\n\nboard:\r\nSoH   \r\n\nhints:\n.1*\n\n";
    std::string a, b, error;
    board::Board pb, nb;
    ASSERT_TRUE(board::parseBoard(plain, "plain", pb, error)) << error;
    ASSERT_TRUE(board::parseBoard(noisy, "noisy", nb, error)) << error;
    ASSERT_TRUE(code::encode(pb, a, error));
    ASSERT_TRUE(code::encode(nb, b, error));
    EXPECT_EQ(a, b);
    // The 13 bytes written out here plus 4 of CRC-32 make 17 bytes, or 136 bits, which take 23
    // symbols of 6 bits: the length of the literal below.
    EXPECT_EQ(a, code::seal({1, 0, 3, 1, 4, 'T', 'i', 'n', 'y', 0, 0x20, 0x11, 0x3a}));
    // Comparing with seal() alone would miss a change inside seal() itself, since both sides would
    // move together. The literal catches it.
    EXPECT_EQ(a, "AQADAQRUaW55ACAROl3IZ-g") << "the format's bytes moved";
}

// The code is a std::string because most rows build theirs at run time, from a good code or
// through seal().
struct BadCode {
    const char* what;
    std::string code;
    const char* message;  // a part of the one line
};

// Gives the table a code that is known to be good, so that each row made from it has a single
// thing wrong.
std::string validBlockCode() {
    board::Board b;
    std::string error, out;
    EXPECT_TRUE(board::parseBoard("# name: T\n# teaches: t\nboard:\nSoooH\n", "t", b, error)) << error;
    EXPECT_TRUE(code::encode(b, out, error));
    return out;
}

TEST(BoardCode, BadCodesAreRefusedWithOneClearLine) {
    const std::string good = validBlockCode();
    std::string flipped = good;
    // Swaps one symbol for another that is still in the alphabet and sure to differ, so the
    // refusal has to come from the checksum and not from the symbol check.
    flipped[8] = flipped[8] == 'A' ? 'B' : 'A';
    // Rows built with seal() carry a right checksum, which lets them get past that check to the
    // rule they are about. For example, a board 5 wide and 1 high needs five cells but is given
    // two bytes of them, and a 1 x 1 board given two has one too many. Paint cells are packed two
    // to a byte, so a 1 x 1 paint board has half a byte left over, and that half must be zero.
    const std::vector<BadCode> cases = {
        {"truncated to its first few symbols", good.substr(0, 6), "cut short"},
        {"a symbol too many", good + "A", "cut short"},
        {"cells missing, checksum right", code::seal({1, 0, 5, 1, 1, 'T', 0, 0x20, 0x10}), "cut short in the cells"},
        {"cells past the board", code::seal({1, 0, 1, 1, 1, 'T', 0, 0x20, 0x10}), "bytes past the cells"},
        {"a name running past the end", code::seal({1, 0, 1, 1, 9, 'T'}), "cut short in the name"},
        {"wrong version", code::seal({2, 0, 1, 1, 1, 'T', 0, 0x20}), "another version"},
        {"bad checksum", flipped, "bad checksum"},
        {"padding", good + "==", "bad symbol '='"},
        {"standard base64 symbol", "+" + good.substr(1), "bad symbol '+'"},
        {"a stray bit in the last symbol", good.substr(0, good.size() - 1) + "_", "bad last character"},
        {"too long", std::string(code::kMaxCodeLength + 1, 'A'), "too long"},
        {"empty", "  \n", "empty"},
        {"a block board too wide", code::seal({1, 0, 101, 1, 1, 'T', 0}), "101 x 1"},
        {"a paint board too tall", code::seal({1, 1, 2, 17, 1, 'T', 0}), "2 x 17"},
        {"no cells at all", code::seal({1, 0, 0, 3, 1, 'T', 0}), "0 x 3"},
        {"unknown kind", code::seal({1, 7, 1, 1, 1, 'T', 0, 0}), "unknown kind"},
        {"an invalid hint mark", code::seal({1, 0, 2, 1, 1, 'T', 0, 0x20, 0x3b}), "invalid cell at column 2"},
        {"an invalid paint cell", code::seal({1, 1, 2, 1, 1, 'T', 0, 0x69}), "invalid cell at column 2"},
        {"a paint pad nibble set", code::seal({1, 1, 1, 1, 1, 'T', 0, 0x61}), "bytes past the cells"},
        {"a control character in the name", code::seal({1, 0, 2, 1, 2, 'T', '\n', 0, 0x20, 0x30}), "control character"},
        {"the board reader's rule: no hole", code::seal({1, 0, 2, 1, 1, 'T', 0, 0x20, 0x10}), "code: no hole 'H'"},
        {"the board reader's rule: a hint over void", code::seal({1, 0, 3, 1, 1, 'T', 0, 0x20, 0x30, 0x01}),
         "over a void cell"},
        {"the paint reader's rule: cube 2 alone", code::seal({1, 1, 2, 1, 1, 'T', 0, 0x71}), "without cube 1"},
    };
    for (const BadCode& c : cases) {
        code::AnyBoard b;
        std::string error;
        EXPECT_FALSE(code::decode(c.code, b, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // The message is shown as a single line, so it must hold no newline anywhere, not even at
        // its end.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        // Holds for the rules of the board readers too: their messages are labelled "code" where a
        // file's would carry the file name.
        EXPECT_TRUE(error.starts_with("code")) << c.what << ": " << error;
    }
}

// The exit code is -1 when the pipe could not be opened or the command did not exit normally.
struct Result {
    int code;
    std::string out, err;
};

// Runs the built program through the shell. The arguments are pasted into the command as they are,
// so a path that may hold spaces must bring its own quotes.
Result tumble(const std::string& args) {
    const std::filesystem::path errFile = std::filesystem::temp_directory_path() / "tumble-codes-err.txt";
    // Starting in the repo root makes paths such as levels/block/03.txt resolve wherever the test
    // was started, and the timeout turns a hang into a failing exit code. popen hands back
    // standard output only, so standard error goes to a file.
    std::string command = "cd '" + kRoot.string() + "' && timeout 60 '" + TUMBLE_BINARY + "' " + args + " 2>'" +
                          errFile.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, "", ""};
    std::string out;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    // Called after the pipe has been read to its end. It waits for the command to finish, so the
    // error file is complete when it is read below.
    int status = ::pclose(pipe);
    std::ifstream in(errFile);
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(errFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
}

// Takes one board of each kind through the real command line, then two inputs that must fail.
NATIVE_TEST(BoardCode, ShareThenUnshareGivesABoardTheCheckerAccepts, "starts the program") {
    for (const char* file : {"levels/block/03.txt", "levels/paint/05.txt"}) {
        Result shared = tumble(std::string("share ") + file);
        ASSERT_EQ(shared.code, 0) << file << ": " << shared.err;
        ASSERT_EQ(shared.out.find('\n'), shared.out.size() - 1) << "one line: " << shared.out;
        Result back = tumble("unshare " + shared.out);
        ASSERT_EQ(back.code, 0) << back.err;
        // The process id keeps test runs going on at the same time out of each other's folder.
        const auto dir = std::filesystem::temp_directory_path() / ("tumble-codes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The stream is a temporary that closes at the end of this statement, so the board is on
        // disk before the checker starts.
        std::ofstream(dir / "01.txt") << back.out;
        Result checked = tumble("check '" + dir.string() + "'");
        std::filesystem::remove_all(dir);
        EXPECT_EQ(checked.code, 0) << file << ": " << checked.out << checked.err;
    }
    // Four symbols hold only 3 bytes, fewer than the 4 that the checksum alone takes.
    Result bad = tumble("unshare AQAB");
    EXPECT_EQ(bad.code, 2) << bad.err;
    // A refusal leaves standard output empty, so a script that saves it does not end up with half
    // a board.
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "code: cut short (4 characters)\n");
    Result missing = tumble("share levels/block/no-such-board.txt");
    EXPECT_EQ(missing.code, 2) << missing.err;
}

}  // namespace
