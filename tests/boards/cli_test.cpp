// The solver and the checker as the program's subcommands.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/native_only.h"
#include "support/temp_path.h"

namespace {

const std::filesystem::path kRoot = std::filesystem::path(TUMBLE_TEST_DIR).parent_path().parent_path();

struct Result {
    int code;
    std::string out;  // standard output and error together
};

Result tumble(const std::string& args) {
    std::string command = std::string("cd '") + kRoot.string() + "' && '" + TUMBLE_BINARY + "' " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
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
    EXPECT_FALSE(std::getline(in, rest)) << r.out;
    EXPECT_EQ(moves.find_first_not_of("UDRL "), std::string::npos) << moves;
    EXPECT_EQ(std::to_string((moves.size() + 1) / 2), length);
}

NATIVE_TEST(Cli, SolveFailsOnABadBoardOrNoSolution, "starts the program") {
    auto dir = testsupport::uniqueTempPath("tumble-cli");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "bad.txt") << "# name: t\n# teaches: t\nboard:\noS?H\n";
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
    std::ofstream(dir / "01.txt") << "# name: t\n# teaches: t\nboard:\nooooo\noSoHo\nooooo\n";
    Result bad = tumble("check '" + dir.string() + "'");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("01.txt: no hint marks"), std::string::npos) << bad.out;
    // A board it cannot parse, or no folder at all: bad input, status 2.
    std::ofstream(dir / "02.txt") << "# name: t\n# teaches: t\nboard:\noS?H\n";
    Result unreadable = tumble("check '" + dir.string() + "'");
    EXPECT_EQ(unreadable.code, 2);
    EXPECT_NE(unreadable.out.find("02.txt:4:3: bad board symbol '?'"), std::string::npos) << unreadable.out;
    EXPECT_EQ(tumble("check '" + (dir / "nowhere").string() + "'").code, 2);
    std::filesystem::remove_all(dir);
}

NATIVE_TEST(Cli, FramesOutOfRangeAreRefusedLikeAnyBadOption, "starts the program") {
    for (const char* frames : {"10000001", "99999999999999999999", "-1"}) {
        Result r = tumble(std::string("--headless --frames ") + frames);
        EXPECT_EQ(r.code, 2) << frames;
        EXPECT_NE(r.out.find("--frames"), std::string::npos) << r.out;
    }
    EXPECT_EQ(tumble("--headless --frames 2").code, 0);
}

}  // namespace
