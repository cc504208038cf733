// What the games say to the player beside their own labels: the words of a
// locked level's button, the control hints, which follow the device the
// player last used (or the stored setting) on the first levels of each game,
// and each game's progress on the first screen.

#include "boards/replay.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/sqlite_store.h"
#include "puzzles/board_check.h"
#include "runtime/memory_store.h"
#include "shell/block_words.h"
#include "shell/game_progress.h"
#include "shell/play_keys.h"

using namespace replay;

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

// The words a scene's hint gives for a device, as its ControlHint holds them.
std::string words(const json& dump, const std::string& owner, const char* device) {
    return component(object(dump, owner), "ControlHint").at(device).get<std::string>();
}

void tap(testsupport::ScriptLines& s, const char* kind) {
    const std::string k = kind;
    if (k == "key") {
        s.now("key-down U");  // a key no game rolls with
        s.at(s.frame + 1, "key-up U");
    } else if (k == "touch") {
        s.now("touch-begin 1 540 900");
        s.at(s.frame + 1, "touch-end 1");
    } else {
        s.now("pointer-down 540 900");
        s.at(s.frame + 1, "pointer-up 540 900");
    }
    s.wait(4);
}

// The rolling-block game: both ways before any input, then the words of each
// device as the player picks it up; none past the first levels.
TEST(ControlHints, FollowTheLastDeviceOnTheFirstLevels) {
    StoreFile store({"2", "3", "4"});
    Script s;
    enterLevel(s, 1);
    s.dump();  // 0: no input yet (the clicks press buttons directly)
    for (const char* kind : {"key", "touch", "pointer", "key"}) {
        tap(s, kind);
        s.dump();  // 1 to 4
    }
    s.click("Canvas/InGame/Levels");
    s.click("Canvas/LevelSelection/4");
    s.dump();  // 5: level 4
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 6u);
    const char* hint = "Canvas/InGame/Keys";
    const struct {
        std::size_t dump;
        const char* device;
    } expected[] = {{0, "either"}, {1, "keys"}, {2, "touch"}, {3, "pointer"}, {4, "keys"}};
    for (auto [dump, device] : expected) {
        EXPECT_TRUE(shown(r.dumps[dump], hint)) << dump;
        EXPECT_EQ(text(r.dumps[dump], hint), words(r.dumps[dump], "Canvas", device)) << dump;
    }
    std::set<std::string> distinct;
    for (const char* device : {"either", "keys", "touch", "pointer"}) distinct.insert(words(r.dumps[0], "Canvas", device));
    EXPECT_EQ(distinct.size(), 4u) << "each device has words of its own";
    EXPECT_NE(words(r.dumps[0], "Canvas", "touch").find("Swipe"), std::string::npos);
    EXPECT_NE(words(r.dumps[0], "Canvas", "keys").find("Arrow keys"), std::string::npos);
    EXPECT_FALSE(shown(r.dumps[5], hint)) << "level 4 is past the first levels";
}

// The stored setting wins over the device; "auto", absent or unknown, the device decides.
TEST(ControlHints, TheSettingOverridesTheDevice) {
    struct Case {
        const char* setting;  // nullptr: none stored
        const char* input;
        const char* device;
    };
    for (const Case& c : {Case{"touch", "key", "touch"}, Case{"keys", "touch", "keys"}, Case{"auto", "touch", "touch"},
                          Case{nullptr, "key", "keys"}, Case{"keys", "pointer", "keys"}}) {
        testsupport::StoreFile store([&](SqliteStore& st) {
            if (c.setting) st.setString(play::kHintsKey, c.setting);
        });
        Script s;
        enterLevel(s, 1);
        tap(s, c.input);
        s.dump();
        Played r = testsupport::runScript(s, store, "block", kRoot);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 1u);
        EXPECT_EQ(text(r.dumps[0], "Canvas/InGame/Keys"), words(r.dumps[0], "Canvas", c.device))
            << (c.setting ? c.setting : "no setting") << " after a " << c.input;
    }
}

// The paint game's levels and the classic game's courses give their hint the same way.
TEST(ControlHints, InThePaintAndClassicGames) {
    for (const char* scene : {"Level1", "Level4"}) {
        StoreFile store;
        Script s;
        s.now("dump");
        s.wait(2);
        tap(s, "touch");
        s.now("dump");
        Played r = testsupport::runScript(s, store, "paint", kRoot, scene);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 2u);
        if (std::string(scene) == "Level4") {
            EXPECT_FALSE(shown(r.dumps[1], "Canvas/Hud/Keys")) << "level 4 is past the first levels";
            continue;
        }
        EXPECT_EQ(text(r.dumps[0], "Canvas/Hud/Keys"), words(r.dumps[0], "Game", "either"));
        EXPECT_EQ(text(r.dumps[1], "Canvas/Hud/Keys"), words(r.dumps[1], "Game", "touch"));
        EXPECT_NE(words(r.dumps[0], "Game", "keys").find("W A S D"), std::string::npos);
    }

    StoreFile store;
    Script s;
    s.now("dump");  // 0: the start panel; no course shown
    s.now("click Canvas/Start/Button");
    s.wait(3);
    s.now("click Canvas/Start/Continue/Button");
    s.wait(3);
    tap(s, "key");
    s.now("dump");  // 1: course 1, after a key
    Played r = testsupport::runScript(s, store, "classic", kRoot);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_FALSE(shown(r.dumps[0], "Canvas/Hud/Help"));
    EXPECT_TRUE(shown(r.dumps[1], "Level1"));
    EXPECT_EQ(text(r.dumps[1], "Canvas/Hud/Help"), words(r.dumps[1], "Canvas", "keys"));
}

}  // namespace

namespace {

// The first screen's progress line of each game, from the keys each game keeps.
TEST(HubProgress, ReadsEachGamesOwnKeys) {
    struct Case {
        const char* what;
        const char* game;
        int levels;
        std::vector<std::pair<std::string, std::string>> strings;
        std::vector<std::pair<std::string, int>> ints;
        const char* text;
    };
    const Case cases[] = {
        {"a fresh store", "block", 33, {{"1", "1"}}, {}, "Not started \u00b7 33 levels"},
        {"two levels done", "block", 33, {{"1", "1"}, {"2", "1"}, {"3", "1"}}, {{"play.stars.1", 3}, {"play.stars.2", 1}},
         "2 of 33 done \u00b7 \u2605 4 of 99"},
        {"the flag after the last level", "block", 3, {{"2", "1"}, {"3", "1"}, {"4", "1"}}, {}, "All 3 done"},
        {"paint's counter", "paint", 27, {}, {{"Level", 5}}, "4 of 27 done"},
        {"paint's counter past the last level", "paint", 27, {}, {{"Level", 40}}, "All 27 done"},
        {"paint's stars", "paint", 27, {}, {{"Level", 3}, {"paint.stars.1", 2}, {"paint.stars.2", 3}},
         "2 of 27 done \u00b7 \u2605 5 of 81"},
        {"classic courses", "classic", 6, {}, {{"classic.done.1", 1}, {"classic.done.3", 1}}, "2 of 6 done"},
        {"another game's keys", "classic", 6, {{"2", "1"}}, {{"Level", 4}}, "Not started \u00b7 6 levels"},
    };
    for (const Case& c : cases) {
        MemoryStore store;
        for (auto& [k, v] : c.strings) store.setString(k, v);
        for (auto& [k, v] : c.ints) store.setInt(k, v);
        EXPECT_EQ(play::progressText(play::progressOf(c.game, c.levels, store)), c.text) << c.what;
    }
}

// The first screen says how many levels each game has: as many as the game plays.
TEST(HubProgress, CountsEveryGamesLevelsAndShowsTheStore) {
    testsupport::StoreFile store([](SqliteStore& st) {
        st.setString("2", "1");
        st.setInt("play.stars.1", 2);
    });
    Script s;
    s.now("dump");
    Played hub = testsupport::runScript(s, store, "hub", kRoot);
    ASSERT_EQ(hub.code, 0) << hub.err;
    ASSERT_EQ(hub.dumps.size(), 1u);
    auto levels = [&](const char* game) {
        return component(object(hub.dumps[0], std::string("Canvas/Hub/") + game), "GameProgress").at("levels").get<int>();
    };
    EXPECT_EQ(levels("block"), static_cast<int>(check::boardFiles(kRoot / "levels" / "block").size()));
    EXPECT_EQ(text(hub.dumps[0], "Canvas/Hub/block/Progress"),
              "1 of " + std::to_string(levels("block")) + " done \u00b7 \u2605 2 of " + std::to_string(3 * levels("block")));
    int paintLevels = 0;
    for (const auto& e : std::filesystem::directory_iterator(kRoot / "levels" / "paint"))
        paintLevels += e.path().extension() == ".txt";
    EXPECT_EQ(levels("paint"), paintLevels);
    // The classic scene holds one level object a course.
    Script c;
    c.now("dump");
    Played classic = testsupport::runScript(c, store, "classic", kRoot);
    ASSERT_EQ(classic.dumps.size(), 1u);
    int courses = 0;
    for (auto& [path, o] : classic.dumps[0].at("objects").items())
        courses += path.rfind("Level", 0) == 0 && path.find('/') == std::string::npos;
    EXPECT_EQ(levels("classic"), courses);
}

}  // namespace

namespace {

// Each game's card shows its first level as the game built it: one flat shape
// for each shape the level shows (none for what it keeps hidden), in its
// colour, all inside the picture, the level's far side at the top.
TEST(HubPictures, DrawEachGamesFirstLevelFromWhatTheGameBuilt) {
    StoreFile store;
    Script s;
    s.now("dump");
    Played r = testsupport::runScript(s, store, "hub", kRoot);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    const json& objects = r.dumps[0].at("objects");
    for (const char* game : {"block", "paint", "classic"}) {
        const std::string level = std::string("Stills/") + game + "/", picture = std::string("Canvas/Hub/") + game + "/Picture";
        // What the level shows: objects with a visible shape whose own flags are set up to the level.
        std::multiset<std::vector<float>> visible;
        for (auto& [path, o] : objects.items()) {
            if (path.rfind(level, 0) != 0) continue;
            bool on = true;
            for (std::string p = path; p.size() > level.size() - 1; p = p.substr(0, p.rfind('/')))
                on = on && objects.at(p).at("activeSelf").get<bool>();
            for (const json& c : o.at("components"))
                if (c.at("type") == "Visual" && on && c.at("color").at(3).get<float>() > 0)
                    visible.insert(c.at("color").get<std::vector<float>>());
        }
        ASSERT_FALSE(visible.empty()) << game;
        const json rect = component(object(r.dumps[0], picture), "ScreenRect");
        const float halfW = rect.at("size").at(0).get<float>() / 2, halfH = rect.at("size").at(1).get<float>() / 2;
        std::multiset<std::vector<float>> drawn;
        float darkest = 1e9f, darkestY = 0;  // the block's hole, in its far rows
        for (auto& [path, o] : objects.items()) {
            if (path.rfind(picture + "/Shape", 0) != 0) continue;
            drawn.insert(component(o, "Image").at("color").get<std::vector<float>>());
            const json shape = component(o, "ScreenRect");
            const float x = shape.at("offset").at(0).get<float>(), y = shape.at("offset").at(1).get<float>();
            const float w = shape.at("size").at(0).get<float>(), h = shape.at("size").at(1).get<float>();
            EXPECT_TRUE(std::abs(x) + w / 2 <= halfW + 0.01f && std::abs(y) + h / 2 <= halfH + 0.01f)
                << path << " leaves the picture";
            const json color = component(o, "Image").at("color");
            const float lightness = color.at(0).get<float>() + color.at(1).get<float>() + color.at(2).get<float>();
            if (lightness < darkest) darkest = lightness, darkestY = y;
        }
        EXPECT_EQ(drawn, visible) << game;
        EXPECT_EQ(component(object(r.dumps[0], picture), "Still").at("shapes").get<int>(), static_cast<int>(drawn.size()));
        if (std::string(game) == "block") {
            EXPECT_GT(darkestY, 0) << "level 1's hole lies in its far rows, at the picture's top";
        }
        EXPECT_FALSE(shown(r.dumps[0], "Stills")) << "the levels themselves stay switched off";
    }
}

}  // namespace
