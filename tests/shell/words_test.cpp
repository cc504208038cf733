// What the rolling-block scene says to the player beside the screen flow:
// the words of a locked level's button.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/block_words.h"

using namespace tumble;

namespace {

TEST(LockedText, NamesTheLevelsToFinishAndTheOneTapped) {
    struct Case {
        std::set<int> open;
        int tapped;
        const char* text;
    };
    for (const Case& c : {
             Case{{1}, 2, "Finish level 1 to open level 2"},
             Case{{1}, 3, "Finish levels 1 and 2 to open level 3"},
             Case{{1}, 4, "Finish levels 1 to 3 to open level 4"},
             Case{{1, 2, 3}, 4, "Finish level 3 to open level 4"},
             Case{{1, 2, 3}, 9, "Finish levels 3 to 8 to open level 9"},
             // A gap: level 5 is open, but 4 is the one to play now.
             Case{{1, 2, 3, 5}, 7, "Finish levels 3 to 6 to open level 7"},
             // No flag at all (a store that refuses writes): the level before it.
             Case{{}, 3, "Finish level 2 to open level 3"},
         }) {
        EXPECT_EQ(BlockWords::lockedText(c.tapped, [&](int n) { return c.open.count(n) > 0; }), c.text)
            << "tapped " << c.tapped;
    }
}

}  // namespace
