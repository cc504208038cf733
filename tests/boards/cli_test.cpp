// The solver and the checker as the program's subcommands.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/file_text.h"
#include "support/native_only.h"
#include "support/temp_path.h"
#include "support/repo_root.h"

namespace {

// The program is started from here, which lets the tests name shipped boards by relative paths
// such as levels/block/01.txt.
const std::filesystem::path& kRoot = testsupport::kRepoRoot;

// A code of -1 means that the shell could not be started or did not exit normally, which keeps it
// apart from the statuses 0, 1 and 2 that the tests expect.
struct Result {
    int code;
    std::string out;  // standard output and error together
};

// Runs the program through the shell and waits for it to end. The arguments go into the command as
// they are, so a caller must put quotes around a path that may hold spaces.
Result tumble(const std::string& args) {
    // A program that hangs fails its case (timeout's status 124) instead of stalling the suite.
    std::string command =
        std::string("cd '") + kRoot.string() + "' && timeout 120 '" + TUMBLE_BINARY + "' " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    // Called once the output has been read to its end, so the program is not cut off while still
    // writing. It returns a wait status, from which the exit code has to be extracted.
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

NATIVE_TEST(Cli, SolvePrintsTheMovesThenTheLength, "starts the program") {
    Result r = tumble("solve levels/block/01.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    std::istringstream in(r.out);
    std::string moves, length, rest;
    std::getline(in, moves);
    std::getline(in, length);
    // A third line must not exist: the output is the moves and their number, nothing more.
    EXPECT_FALSE(std::getline(in, rest)) << r.out;
    EXPECT_EQ(moves.find_first_not_of("UDRL "), std::string::npos) << moves;
    // Moves are single letters with one space between them, so n moves take 2n - 1 characters: "R
    // R U" has 5, and (5 + 1) / 2 gives 3.
    EXPECT_EQ(std::to_string((moves.size() + 1) / 2), length);
}

NATIVE_TEST(Cli, SolveFailsOnABadBoardOrNoSolution, "starts the program") {
    auto dir = testsupport::uniqueTempPath("tumble-cli");
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it. This holds for the other boards written this way too.
    std::ofstream(dir / "bad.txt") << "# name: t\n# teaches: t\nboard:\noS?H\n";
    // This one is well formed, but the void cuts the start off from the hole. It therefore gives
    // status 1, no solution, where the bad symbol gives 2.
    std::ofstream(dir / "shut.txt") << "# name: t\n# teaches: t\nboard:\nSo.oH\n";
    Result bad = tumble("solve '" + (dir / "bad.txt").string() + "'");
    EXPECT_EQ(bad.code, 2);  // bad input, as the game says it
    EXPECT_NE(bad.out.find("bad.txt:4:3: bad board symbol '?'"), std::string::npos) << bad.out;
    Result shut = tumble("solve '" + (dir / "shut.txt").string() + "'");
    EXPECT_EQ(shut.code, 1);
    EXPECT_NE(shut.out.find("shut.txt: no solution"), std::string::npos) << shut.out;
    std::filesystem::remove_all(dir);
}

NATIVE_TEST(Cli, CheckPassesTheShippedLevelsAndFailsAFolderWithAFault, "starts the program") {
    Result ok = tumble("check levels/block");
    EXPECT_EQ(ok.code, 0) << ok.out;
    EXPECT_NE(ok.out.find("levels/block/01.txt: ok, "), std::string::npos) << ok.out;

    auto dir = testsupport::uniqueTempPath("tumble-cli-check");
    std::filesystem::create_directories(dir);
    // The board parses and its layout is sound but for the missing hints, a fault that check
    // reports with status 1.
    std::ofstream(dir / "01.txt") << "# name: t\n# teaches: t\nboard:\nooooo\noSoHo\nooooo\n";
    Result bad = tumble("check '" + dir.string() + "'");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("01.txt: no hint marks"), std::string::npos) << bad.out;
    // A board it cannot parse, or no folder at all: bad input, status 2.
    std::ofstream(dir / "02.txt") << "# name: t\n# teaches: t\nboard:\noS?H\n";
    // The folder now holds a board with a fault and one that cannot be parsed, and the graver
    // status, 2, wins over 1.
    Result unreadable = tumble("check '" + dir.string() + "'");
    EXPECT_EQ(unreadable.code, 2);
    EXPECT_NE(unreadable.out.find("02.txt:4:3: bad board symbol '?'"), std::string::npos) << unreadable.out;
    EXPECT_EQ(tumble("check '" + (dir / "nowhere").string() + "'").code, 2);
    std::filesystem::remove_all(dir);
}

// What a board path may name instead of a board, made at `at`, and the reason
// given for refusing it.
struct NotABoard {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they get
    // is the path.
    void (*make)(const std::filesystem::path& at);
    const char* why;
};
// Some of these would hang a program that simply opened and read them: opening a pipe waits for a
// writer, and /dev/zero has no end. The link to itself uses the bare file name because a relative
// target is resolved from the link's own folder. The last file is one byte past the limit, the
// smallest size that must be refused.
const NotABoard kNotBoards[] = {
    {"a named pipe", [](const std::filesystem::path& at) { ::mkfifo(at.c_str(), 0600); },
     "is not a regular file (a named pipe)"},
    {"a link to /dev/zero", [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); },
     "is not a regular file (a character device)"},
    {"a folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); },
     "is not a regular file (a folder)"},
    {"a link to itself", [](const std::filesystem::path& at) { std::filesystem::create_symlink(at.filename(), at); },
     "cannot be read (Too many levels of symbolic links)"},
    {"a file past the limit",
     [](const std::filesystem::path& at) {
         std::ofstream(at) << "paint:\n1o\n";
         std::filesystem::resize_file(at, tumble::kBoardFileLimit + 1);  // sparse: no disk, no time
     },
     "is larger than 1 MiB"},
};

// solve refuses each at once with one line naming the file, status 2; check
// names each entry of a folder and goes on to the others.
NATIVE_TEST(Cli, SolveAndCheckRefuseWhatIsNotABoardFile, "starts the program") {
    testsupport::TempDir dir("tumble-cli-refuse");
    ASSERT_FALSE(dir.path().empty());
    std::ofstream(dir.path() / "01.txt") << "# name: t\n# teaches: t\npaint:\n1oo\n";
    // Collects what check should print for the whole folder: first the good board, then one line
    // for each refused entry as the loop makes it.
    std::vector<std::string> expected = {(dir.path() / "01.txt").string() + ": ok, 2 moves"};
    for (std::size_t i = 0; i < std::size(kNotBoards); ++i) {
        const NotABoard& c = kNotBoards[i];
        SCOPED_TRACE(c.what);
        // The good board has number 01, so the entries run from 02.txt to 06.txt.
        const auto file = dir.path() / ("0" + std::to_string(i + 2) + ".txt");
        c.make(file);
        Result r = tumble("solve '" + file.string() + "'");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, file.string() + ": " + c.why + "\n");
        expected.push_back(file.string() + ": " + c.why + "\n");
    }
    Result r = tumble("check '" + dir.path().string() + "'");
    EXPECT_EQ(r.code, 2);
    for (const std::string& line : expected) EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // With each expected text found above, an equal number of line ends means that check printed
    // nothing else: six entries, six lines. std::ssize is signed, like the result of std::count.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), std::ssize(expected)) << r.out;

    // The folder itself a link loop: one line, not an abort.
    const auto loop = dir.path() / "loop";
    std::filesystem::create_symlink("loop", loop);
    Result folder = tumble("check '" + loop.string() + "'");
    EXPECT_EQ(folder.code, 2);
    EXPECT_EQ(folder.out, loop.string() + ": cannot be read (Too many levels of symbolic links)\n");
}

NATIVE_TEST(Cli, FramesOutOfRangeAreRefusedLikeAnyBadOption, "starts the program") {
    // The second value does not fit into 64 bits, so it also tests that a number too large to
    // convert is refused and not wrapped or cut short.
    for (const char* frames : {"10000001", "99999999999999999999", "-1"}) {
        Result r = tumble(std::string("--headless --frames ") + frames);
        EXPECT_EQ(r.code, 2) << frames;
        EXPECT_NE(r.out.find("--frames"), std::string::npos) << r.out;
    }
    // A value in range passes, so the refusals above come from the numbers and not from the option
    // itself.
    EXPECT_EQ(tumble("--headless --frames 2").code, 0);
}

NATIVE_TEST(Cli, GeneratePrintsABoardThatCheckPasses, "starts the program") {
    testsupport::TempDir temp("tumble-cli-generate");
    const std::filesystem::path dir = temp.path();
    // check takes a folder, so each game gets its own and the result for one board cannot mix with
    // the other's.
    std::filesystem::create_directories(dir / "block");
    std::filesystem::create_directories(dir / "paint");
    for (const char* game : {"block", "paint"}) {
        Result r = tumble(std::string("generate --game ") + game + " --seed 12345 --par 12-20");
        ASSERT_EQ(r.code, 0) << r.out;
        std::ofstream(dir / game / "01.txt") << r.out;
        Result again = tumble(std::string("generate --seed 12345 --par 12-20 --game ") + game);
        EXPECT_EQ(again.out, r.out) << "the options in another order make the same board";
        Result checked = tumble("check '" + (dir / game).string() + "'");
        EXPECT_EQ(checked.code, 0) << checked.out;
        // The par the checker finds is in the band asked for.
        const std::size_t at = checked.out.find(": ok, ");
        ASSERT_NE(at, std::string::npos) << checked.out;
        // ": ok, " is six characters long, so at + 6 is the first digit, and stoi stops at the
        // space behind the number: ": ok, 14 moves" gives 14.
        const int par = std::stoi(checked.out.substr(at + 6));
        EXPECT_GE(par, 12) << checked.out;
        EXPECT_LE(par, 20) << checked.out;
    }
}

NATIVE_TEST(Cli, GenerateRefusesBadArgumentsWithOneLine, "starts the program") {
    struct Case {
        const char* args;
        const char* says;
    };
    // 18446744073709551616 is 2 to the 64th, one more than an unsigned 64-bit number can hold. The
    // bands 20-10 and 0-10 are readable but break the order or the lower bound, while "ten" is no
    // band at all, hence the different message.
    const Case cases[] = {
        {"--seed 1", "--game block or --game paint is needed"},
        {"--game classic --seed 1", "--game takes block or paint, not \"classic\""},
        {"--game block", "--seed N is needed"},
        {"--game block --seed x1", "--seed takes a whole number"},
        {"--game block --seed -1", "--seed takes a whole number"},
        {"--game block --seed 18446744073709551616", "--seed takes a whole number"},
        {"--game paint --seed 1 --par 20-10", "--par 20-10: the band must keep 1 <= A <= B <= 50"},
        {"--game paint --seed 1 --par 0-10", "--par 0-10: the band must keep"},
        {"--game paint --seed 1 --par ten", "--par takes A-B"},
        {"--game paint --seed 1 extra", "unexpected argument \"extra\""},
    };
    for (const Case& c : cases) {
        Result r = tumble(std::string("generate ") + c.args);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.out;
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(r.out.rfind("generate: ", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    // A band no board of the game reaches: no board, one line, status 1.
    Result none = tumble("generate --game paint --seed 1 --par 45-50");
    // 45-50 keeps within the permitted 1 to 50, so the arguments are accepted and the search runs.
    // Its failure is status 1, not the 2 of a bad argument.
    EXPECT_EQ(none.code, 1) << none.out;
    EXPECT_EQ(none.out, "generate: no board with par 45-50 came of seed 1 in 400 tries\n");
}

}  // namespace
