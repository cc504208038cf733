// The unlock-flag keys: level numbers from names, and what counts as unlocked.

#include <gtest/gtest.h>

#include <optional>

#include "rolling/progress.h"
#include "runtime/memory_store.h"

using namespace tumble;

namespace {

TEST(Progress, LevelNumbersComeFromWholeDecimalNames) {
    struct Case {
        const char* name;
        std::optional<int> number;
    };
    for (Case c : {Case{"1", 1}, Case{"12", 12}, Case{"30", 30}, Case{"-2", -2}, Case{"", std::nullopt},
                   Case{" 1", std::nullopt}, Case{"1 ", std::nullopt}, Case{"+1", std::nullopt},
                   Case{"1a", std::nullopt}, Case{"Level1", std::nullopt}, Case{"99999999999", std::nullopt}}) {
        SCOPED_TRACE(std::string("'") + c.name + "'");
        EXPECT_EQ(progress::levelNumber(c.name), c.number);
    }
}

TEST(Progress, KeysArePlainDecimalText) {
    EXPECT_EQ(progress::levelKey(12), "12");
    EXPECT_EQ(progress::levelKey(2147483648LL), "2147483648");  // the level after the largest int
}

TEST(Progress, OnlyTheExactStringOneUnlocks) {
    MemoryStore store;
    store.setString("1", "1");
    store.setString("2", "true");
    store.setString("3", "01");
    store.setString("4", " 1");
    store.setInt("5", 1);  // a key of the other kind reads as missing
    EXPECT_TRUE(progress::isUnlocked(&store, "1"));
    for (const char* key : {"2", "3", "4", "5", "6"}) EXPECT_FALSE(progress::isUnlocked(&store, key)) << key;
    EXPECT_FALSE(progress::isUnlocked(nullptr, "1"));
    progress::unlock(nullptr, "1");  // no store: nothing to write, no crash
    progress::unlock(&store, "6");
    EXPECT_EQ(store.getString("6"), "1");
}

}  // namespace
