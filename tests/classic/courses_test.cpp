// The courses file of the classic game: what a line lays out, and the one
// message, naming file and line, that each kind of bad line gives.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "classic/courses.h"
#include "support/native_only.h"

using namespace tumble::classic;

namespace {

// Adjacent tips alternate the block between upright on one cell and lying over two, so RRRR from
// (0, 0) covers 1 and 2, stands on 3, covers 4 and 5, and ends upright on (6, 0).
TEST(Courses, ALineLaysTheCellsItsDragsCoverThenItsExtras) {
    std::vector<Course> courses;
    std::string error;
    // One input mixes a byte order mark, CRLF and bare LF endings, a blank line, a whole-line
    // comment and a trailing one; none of them may add a course or upset the level numbering.
    ASSERT_TRUE(parseCourses("\xEF\xBB\xBF# two courses\r\n\n1 RRRR  # along x\r\n"
                             "2 FFRRBB bridge=1,3 extra=-1,3 extra=0,1\n",
                             "levels/c.txt", courses, error))
        << error;
    ASSERT_EQ(courses.size(), 2u);
    EXPECT_EQ(courses[0].tiles, (std::vector<CourseCell>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}));
    EXPECT_EQ(courses[0].end, (CourseCell{6, 0}));
    // Up, across the top, down again; the extra cell it covers anyway comes once.
    EXPECT_EQ(courses[1].end, (CourseCell{3, 0}));
    // extra=0,1 comes later in the line, but FF already covers (0, 1), so it appends nothing and
    // (-1, 3) stays last.
    EXPECT_EQ(courses[1].tiles.back(), (CourseCell{-1, 3}));
    EXPECT_EQ(std::count(courses[1].tiles.begin(), courses[1].tiles.end(), CourseCell{0, 1}), 1);
    // FF stands the block on (0, 3) and the next R lays it over (1, 3) and (2, 3), so this bridge
    // cell is on the path.
    EXPECT_EQ(courses[1].bridge, (std::vector<CourseCell>{{1, 3}}));
}

TEST(Courses, ADragBackRollsOverTheEdgeItCameBy) {
    std::vector<Course> courses;
    std::string error;
    // R lies over 1 and 2, L stands the block back on 0, and RR passes over 1 and 2 again to stand
    // on 3; revisited cells are listed once.
    ASSERT_TRUE(parseCourses("1 RLRR\n", "levels/c.txt", courses, error)) << error;
    EXPECT_EQ(courses[0].tiles, (std::vector<CourseCell>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(courses[0].end, (CourseCell{3, 0}));
}

TEST(Courses, EachBadLineGivesOneMessageNamingFileAndLine) {
    // Each text should break just one rule. The NUL case passes its length, 8, because a plain
    // literal would end at the NUL; the overlong case adds 2 drags, an even count that still ends
    // upright.
    const struct {
        std::string text, message;
    } cases[] = {
        {"1\n", "levels/c.txt:1: expected LEVEL (1) and drags of R L F B"},
        {"1.5\n", "levels/c.txt:1: expected LEVEL (1) and drags of R L F B"},
        {"# first\n2 RRRR\n", "levels/c.txt:2: expected LEVEL (1) and drags of R L F B"},
        {"1 RRRR\n1 FFFF\n", "levels/c.txt:2: expected LEVEL (2) and drags of R L F B"},
        {"1 RRXR\n", "levels/c.txt:1: expected LEVEL (1) and drags of R L F B"},
        {"1 RRRR extra=a,b\n", "levels/c.txt:1: 'extra=a,b': expected extra=X,Z with whole numbers"},
        {"1 RRRR extra=1\n", "levels/c.txt:1: 'extra=1': expected extra=X,Z with whole numbers"},
        {"1 RRRR bridge=1.5,2\n", "levels/c.txt:1: 'bridge=1.5,2': expected bridge=X,Z with whole numbers"},
        {"1 RRRR extra=5000,0\n", "levels/c.txt:1: 'extra=5000,0': expected extra=X,Z with whole numbers"},
        {"1 RRRR wall=1,2\n", "levels/c.txt:1: unknown word 'wall=1,2' (expected extra=X,Z or bridge=X,Z)"},
        {"1 RRRR extra\n", "levels/c.txt:1: unknown word 'extra' (expected extra=X,Z or bridge=X,Z)"},
        {"1 RRR\n", "levels/c.txt:1: the course must end with the block upright on one cell"},
        {std::string("1 RR\0RR\n", 8), "levels/c.txt:1: a NUL byte"},
        {"1 RRRR\n2 FF\x01\n", "levels/c.txt:2: a control character"},
        {"1 " + std::string(kMaxDrags + 2, 'R') + "\n", "levels/c.txt:1: more than 200 drags"},
        {"", "levels/c.txt: lists no course"},
        {"# nothing but a comment\n\n", "levels/c.txt: lists no course"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Course> courses;
        std::string error;
        EXPECT_FALSE(parseCourses(c.text, "levels/c.txt", courses, error));
        // Only the start is compared, so a message may go on with further detail.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
        // Holds even where a good first line precedes the bad one: a failed parse hands back no
        // partial list.
        EXPECT_TRUE(courses.empty());
    }
}

// The file itself is read whole only when it is a regular file of a
// sensible size: a named pipe would otherwise hang the load for ever.
NATIVE_TEST(Courses, OnlyARegularFileOfASensibleSizeIsRead, "makes a named pipe") {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("tumble-courses-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    // One byte over 1 MiB, the smallest size to be refused. Each temporary stream closes at the
    // end of its statement, so the contents are on file before the reads below.
    std::ofstream(dir / "huge.txt") << std::string((std::size_t{1} << 20) + 1, '#');
    std::ofstream(dir / "good.txt") << "1 RRRR\n";
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"pipe.txt", "c.txt: is not a regular file (a named pipe)"},
        {"huge.txt", "c.txt: is larger than 1 MiB"},
        {"missing.txt", "c.txt: cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<Course> courses;
        std::string error;
        // The second argument is the name that messages show, which is why they say c.txt
        // whichever file is opened.
        EXPECT_FALSE(readCourses(dir / c.file, "c.txt", courses, error));
        EXPECT_EQ(error, c.message);
    }
    std::vector<Course> courses;
    std::string error;
    EXPECT_TRUE(readCourses(dir / "good.txt", "c.txt", courses, error)) << error;
    EXPECT_EQ(courses.size(), 1u);
    fs::remove_all(dir);
}

}  // namespace
