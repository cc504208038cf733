// The daily boards' calendar and seeds: days count from 1970-01-01 as UTC
// time does, every date reads back as itself, a day that is not one is
// refused, and the headless day's boards are these on every machine.

#include <gtest/gtest.h>

#include <string>

#include "puzzles/board_check.h"
#include "puzzles/daily.h"

using namespace tumble;

namespace {

// Checks the daily boards from the calendar up: dates to day numbers and back, text that must be
// refused, then the seeds and boards made from a day. The calendar is tested against fixed pairs
// and also against a second set of month and leap year rules written out in the test. Boards are
// checked for a run of 30 days in both games, and for one day against their exact text.
TEST(DailyCalendar, DaysAndDatesAgree) {
    struct Case {
        const char* iso;
        int day;
    };
    // 2100-03-01 comes out as 47541 only if 2100 has no leap day, while 2000-02-29 and 2000-03-01
    // being neighbours shows that 2000 has one.
    const Case cases[] = {
        {"2000-01-01", 10957}, {"2000-02-29", 11016}, {"2000-03-01", 11017}, {"2026-12-31", 20818},
        {"2027-01-01", 20819}, {"2028-02-29", 21243}, {"2100-03-01", 47541}, {"9999-12-31", 2932896},
    };
    for (const Case& c : cases) {
        int day = -1;
        EXPECT_TRUE(daily::parseDate(c.iso, day)) << c.iso;
        EXPECT_EQ(day, c.day) << c.iso;
        EXPECT_EQ(daily::isoText(c.day), c.iso);
    }
    // Day after day, the calendar moves on by one date: months of their
    // length, February's leap day every fourth year but the centuries not
    // divisible by 400.
    daily::Date last = daily::dateOf(10956);
    // Starts at 2000-01-01 with the day before as the previous date. The 73200 days run into 2200,
    // so the walk passes both 2100 and 2200, centuries without a leap day.
    for (int day = 10957; day < 10957 + 200 * 366; ++day) {
        const daily::Date d = daily::dateOf(day);
        if (d.dayOfMonth != 1) {
            ASSERT_EQ(d.year, last.year);
            ASSERT_EQ(d.month, last.month);
            ASSERT_EQ(d.dayOfMonth, last.dayOfMonth + 1);
        } else {
            static constexpr int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const bool leap = last.year % 4 == 0 && (last.year % 100 != 0 || last.year % 400 == 0);
            // A new month may begin only after the full length of the last one; the bool adds 1
            // for a leap February, so 2000-03-01 needs a previous day of 28 + 1 = 29.
            ASSERT_EQ(last.dayOfMonth, kLength[last.month - 1] + (last.month == 2 && leap)) << daily::isoText(day);
            // December wraps round: 12 % 12 + 1 = 1, and the year goes up in the next check.
            ASSERT_EQ(d.month, last.month % 12 + 1);
            ASSERT_EQ(d.year, last.year + (last.month == 12));
        }
        ASSERT_EQ(daily::dayNumber(d), day);
        last = d;
    }
    EXPECT_EQ(daily::compactText(20820), "20270102");
    EXPECT_EQ(daily::longText(20820), "2 January 2027");
    EXPECT_EQ(daily::dayOf(0), 0);
    EXPECT_EQ(daily::dayOf(86399), 0);
    EXPECT_EQ(daily::dayOf(86400), 1);
    // Seconds before 1970 round down to the day before; a plain integer division would give 0
    // here.
    EXPECT_EQ(daily::dayOf(-1), -1);
    EXPECT_EQ(daily::dayOf(1798761600), 20819);  // 2027-01-01 00:00:00 UTC
}

TEST(DailyCalendar, RefusesWhatIsNoDay) {
    // Besides impossible dates and wrong shapes, the list has 1999-12-31, a real date that is
    // refused for lying before 2000-01-01, which is accepted above.
    for (const char* text : {"2027-02-29", "2100-02-29", "2027-04-31", "2027-13-01", "2027-00-10", "2027-01-00",
                             "1999-12-31", "2027-1-01", "2027/01/01", "20270101", "2027-01-01 ", " 2027-01-01",
                             "2027-01-0x", "", "yesterday"}) {
        // A value no case could produce, to show that a refusal leaves the caller's day untouched.
        int day = -7;
        EXPECT_FALSE(daily::parseDate(text, day)) << text;
        EXPECT_EQ(day, -7) << text;
    }
}

TEST(DailyBoards, EachDayAndGameHasItsOwnBoardThatPassesTheChecker) {
    const int today = daily::kHeadlessDay;
    EXPECT_NE(daily::seedFor(today, gen::Game::Block), daily::seedFor(today, gen::Game::Paint));
    EXPECT_NE(daily::seedFor(today, gen::Game::Block), daily::seedFor(today + 1, gen::Game::Block));
    EXPECT_EQ(daily::resultKey(gen::Game::Paint, today), "daily.paint.20270101");
    for (gen::Game game : {gen::Game::Block, gen::Game::Paint})
        for (int day = today; day < today + 30; ++day) {
            gen::Result r = daily::boardFor(day, game);
            // Stops the test on failure, since the checks after it need a finished board text.
            ASSERT_TRUE(r.ok) << daily::isoText(day) << ": " << r.error;
            EXPECT_NE(r.text.find("# name: Daily " + daily::isoText(day) + "\n"), std::string::npos) << r.text;
            EXPECT_TRUE(check::checkText(r.text, daily::isoText(day)).ok) << r.text;
            EXPECT_NE(r.text, daily::boardFor(day + 1, game).text);
        }
}

// The headless day's boards, as both builds must make them.
TEST(DailyBoards, TheHeadlessDaysBoardsAreTheseOnEveryMachine) {
    // The comparison is exact down to the final newline, so a change to the seeds, the generator
    // or the text format shows up here.
    EXPECT_EQ(daily::boardFor(daily::kHeadlessDay, gen::Game::Block).text, R"(# name: Daily 2027-01-01
# teaches: generated: fragile tiles
board:
ooooo....ooooo
ooo.S....oHo.o
ooFoooooooooo.
ooFoo....oooo.
ooFoo.........
hints:
..............
.........79...
.3..4..5..6...
...1......8...
.2............
)");
    EXPECT_EQ(daily::boardFor(daily::kHeadlessDay, gen::Game::Paint).text, R"(# name: Daily 2027-01-01
# teaches: generated: two cubes and Hole cells
paint:
XXXXXXX
X_ooooX
X.oooHX
Xoo1XHX
XoooooX
Xo2oXXX
XXXXXXX
)");
}

}  // namespace
