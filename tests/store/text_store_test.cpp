// The browser's progress store over a text-only storage (localStorage in the
// page; a map that can be made to fail here): kinds kept apart as in the
// SQLite store, entries that are not ours read as missing, and a storage
// that fails moves the run to memory without losing what it knew.

#include <gtest/gtest.h>

#include <map>

#include "platform/text_value_store.h"

using namespace tumble;

namespace {

struct FakeStorage : TextStorage {
    std::map<std::string, std::string>* items;
    bool* broken;
    bool* full;  // refuses writes, reads on (as a full localStorage does)
    FakeStorage(std::map<std::string, std::string>* i, bool* b, bool* f) : items(i), broken(b), full(f) {}
    std::optional<std::optional<std::string>> get(const std::string& key) override {
        if (*broken) return std::nullopt;
        auto it = items->find(key);
        return it == items->end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
    }
    bool set(const std::string& key, const std::string& value) override {
        if (*broken || *full) return false;
        (*items)[key] = value;
        return true;
    }
    std::optional<std::vector<std::string>> keys() override {
        if (*broken) return std::nullopt;
        std::vector<std::string> out;
        for (auto& [k, v] : *items) out.push_back(k);
        return out;
    }
    bool remove(const std::string& key) override {
        if (*broken) return false;
        items->erase(key);
        return true;
    }
    std::string lastError() const override { return "QuotaExceededError"; }
};

struct TextStore : ::testing::Test {
    std::map<std::string, std::string> items;
    bool broken = false;
    bool full = false;
    std::unique_ptr<TextValueStore> open() {
        return std::make_unique<TextValueStore>(std::make_unique<FakeStorage>(&items, &broken, &full));
    }
};

using Contents = std::vector<std::pair<std::string, std::variant<std::string, int>>>;

}  // namespace

TEST_F(TextStore, ValuesKeepTheirKindsAndOutliveTheStore) {
    {
        auto s = open();
        s->setString("1", "1");
        s->setInt("Level", 7);
        s->setString("name", "");  // an empty string is a value, not a missing key
    }
    auto s = open();
    EXPECT_EQ(s->getString("1"), "1");
    EXPECT_EQ(s->getInt("Level", -1), 7);
    EXPECT_EQ(s->getInt("1", -1), -1) << "a string key reads as a missing int";
    EXPECT_EQ(s->getString("Level"), "") << "an int key reads as a missing string";
    EXPECT_EQ(s->contents(), (Contents{{"1", std::string("1")}, {"Level", 7}, {"name", std::string("")}}));
    s->setInt("1", 3);  // one key space: the new kind replaces the old
    EXPECT_EQ(s->getString("1"), "");
    EXPECT_EQ(s->getInt("1"), 3);
}

TEST_F(TextStore, EntriesThatAreNotOursReadAsMissing) {
    items = {{"other-site-key", "s1"},        // no prefix: not the game's
             {"tumble/a", "x1"},              // unknown kind
             {"tumble/b", "i12z"},            // not a whole number
             {"tumble/c", "i99999999999"},    // out of range
             {"tumble/d", ""},                // no kind at all
             {"tumble/e", "i-5"}};
    auto s = open();
    for (const char* key : {"a", "b", "c", "d"}) {
        EXPECT_EQ(s->getString(key), "") << key;
        EXPECT_EQ(s->getInt(key, 42), 42) << key;
    }
    EXPECT_EQ(s->getInt("e"), -5);
    EXPECT_EQ(s->contents(), (Contents{{"e", -5}}));
    s->setString("a", "ok");  // a damaged entry is simply replaced
    EXPECT_EQ(items["tumble/a"], "sok");
}

TEST_F(TextStore, AFailingStorageMovesTheRunToMemoryKeepingProgressAndSaysSoOnce) {
    auto s = open();
    s->setString("1", "1");
    std::vector<std::string> told;
    s->setReporter([&](const std::string& n) { told.push_back(n); });
    broken = true;
    s->setString("2", "1");  // refused by the storage
    s->setInt("Level", 4);
    EXPECT_TRUE(s->inMemory());
    EXPECT_EQ(s->getString("1"), "1");
    EXPECT_EQ(s->getString("2"), "1");
    EXPECT_EQ(s->getInt("Level"), 4);
    EXPECT_EQ(s->contents(), (Contents{{"1", std::string("1")}, {"2", std::string("1")}, {"Level", 4}}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("QuotaExceededError"), std::string::npos) << told[0];
}

TEST_F(TextStore, AFullStorageKeepsInPlayWhatItHeldBeforeEvenUnreadValues) {
    items = {{"tumble/3", "s1"}, {"tumble/Level", "i5"}, {"tumble/play.stars.1", "i2"}, {"other", "s1"}};
    auto s = open();
    EXPECT_EQ(s->getInt("play.stars.1"), 2);
    std::vector<std::string> told;
    s->setReporter([&](const std::string& n) { told.push_back(n); });
    full = true;
    s->setInt("play.stars.1", 3);  // refused: the storage is full
    s->setString("4", "1");
    EXPECT_TRUE(s->inMemory());
    // Values never read before the refusal are still there, and this run's writes win over the stored ones.
    EXPECT_EQ(s->getString("3"), "1");
    EXPECT_EQ(s->getInt("Level"), 5);
    EXPECT_EQ(s->contents(), (Contents{{"3", std::string("1")}, {"4", std::string("1")},
                                       {"Level", 5}, {"play.stars.1", 3}}));
    EXPECT_EQ(items.at("tumble/play.stars.1"), "i2") << "what was stored before stays stored";
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(TextStore, NoStorageAtAllIsAMemoryStoreWithANotice) {
    TextValueStore s(nullptr);
    EXPECT_TRUE(s.inMemory());
    s.setInt("Level", 2);
    EXPECT_EQ(s.getInt("Level"), 2);
    std::vector<std::string> told;
    s.setReporter([&](const std::string& n) { told.push_back(n); });
    EXPECT_EQ(told.size(), 1u) << "the notice made before the reporter came is handed over";
}
