// The classic game's screens of our own, played through the real program
// headless: the course list and its done marks kept in the store across a
// restart of the program, Restart (button and R) and Retry, the way back
// from every screen with taps alone, and the end panel's words.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "platform/widget_layout.h"
#include "support/headless_replay.h"
#include "support/repo_scene.h"

using namespace testsupport;
using nlohmann::json;
using tumble::Scene;
using tumble::Vec2;

namespace {

// Each course's drags, in level order.
std::vector<std::string> courses() {
    std::vector<std::string> out;
    std::ifstream in(kRepoRoot / "levels" / "classic" / "courses.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string level, drags;
        if (words >> level >> drags) out.push_back(drags);
    }
    return out;
}

// Where each button of the classic scene lies on the headless screen, read
// from the scene file itself, so a tap lands where a finger would.
Vec2 buttonCentre(const std::string& path) {
    static std::map<std::string, Vec2> centres;
    if (auto it = centres.find(path); it != centres.end()) return it->second;
    testsupport::RepoScene built;
    std::string error;
    EXPECT_TRUE(built.build("classic", error)) << error;
    tumble::GameObject* o = built.scene.find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    tumble::PixelRect rect;
    if (!o || !tumble::widgetRect(*o, Scene::kHeadlessScreen.x, Scene::kHeadlessScreen.y, rect)) return {};
    return centres[path] = rect.center();
}

struct Script : ScriptLines {
    Script() : ScriptLines(5) {}
    // A finger down and up on the button: no key, no click by path.
    void tap(const std::string& path) {
        Vec2 centre = buttonCentre(path);
        now("touch-begin 1 " + std::to_string(int(centre.x)) + " " + std::to_string(int(centre.y)));
        wait(2);
        now("touch-end 1");
        wait(3);
    }
    void key(const std::string& k) {
        now("key-down " + k);
        wait(2);
        now("key-up " + k);
        wait(3);
    }
    // A mouse drag across the middle of the screen, then its roll's whole second.
    void drag(char d) {
        int dx = d == 'R' ? 240 : d == 'L' ? -240 : 0, dy = d == 'F' ? 240 : d == 'B' ? -240 : 0;
        now("pointer-down 540 900");
        wait(3);
        now("pointer-up " + std::to_string(540 + dx) + " " + std::to_string(900 + dy));
        wait(64);
    }
    void play(const std::string& drags) {
        for (char d : drags) drag(d);
    }
    void dump() {
        now("dump");
        wait(1);
    }
};

Played run(const Script& s, const StoreFile& store, const std::string& game = "classic") {
    Played p = runScript(s, store, game, kRepoRoot);
    EXPECT_EQ(p.code, tumble::kExitOk) << p.err;
    return p;
}

int stored(const json& dump, const std::string& key) {
    const json& store = dump.at("store");
    return store.contains(key) ? store.at(key).get<int>() : 0;
}

const json& classValue(const json& dump, const std::string& name) {
    return dump.at("classValues").at("GM").at(name);
}

// The block of course n in play: top-level once it has rolled, under its level before.
const json& blockOf(const json& dump, int n) {
    const std::string name = "Block" + std::to_string(n);
    const std::string level = "Level" + std::to_string(n) + "/" + name;
    const json& objects = dump.at("objects");
    if (objects.contains(name) && objects.at(name).at("activeInHierarchy").get<bool>()) return objects.at(name);
    return object(dump, level);
}

TEST(ClassicCourses, TheListMarksWhatIsDoneAndKeepsItAcrossARestart) {
    StoreFile store;
    const std::vector<std::string> drags = courses();
    ASSERT_GE(drags.size(), 3u);
    {
        // Course 2 straight from the list, won; the list then marks it done
        // and course 1 as the next to play.
        Script s;
        s.tap("Canvas/Start/Courses");
        s.dump();
        s.tap("Canvas/Courses/2");
        s.dump();
        s.play(drags[1]);
        s.wait(160);
        s.dump();
        s.tap("Canvas/NextLevel/Courses");
        s.dump();
        Played p = run(s, store);
        ASSERT_EQ(p.dumps.size(), 4u) << p.err;
        const json &fresh = p.dumps[0], &playing = p.dumps[1], &won = p.dumps[2], &list = p.dumps[3];
        EXPECT_TRUE(shown(fresh, "Canvas/Courses"));
        EXPECT_FALSE(shown(fresh, "Canvas/Start"));
        EXPECT_EQ(text(fresh, "Canvas/Courses/Total"), "0 of 6 courses done");
        EXPECT_TRUE(shown(fresh, "Canvas/Courses/1/Next"));
        for (int n = 1; n <= 6; ++n) EXPECT_FALSE(shown(fresh, "Canvas/Courses/" + std::to_string(n) + "/Done")) << n;

        EXPECT_TRUE(shown(playing, "Level2"));
        EXPECT_FALSE(shown(playing, "Level1"));
        EXPECT_FALSE(shown(playing, "Canvas/Courses"));
        EXPECT_EQ(classValue(playing, "currentLevel"), 2);
        EXPECT_EQ(text(playing, "Canvas/Hud/Level"), "Level: 2");

        EXPECT_TRUE(shown(won, "Canvas/NextLevel"));
        EXPECT_EQ(text(won, "Canvas/NextLevel"), "Level 2 Completed!");
        EXPECT_EQ(stored(won, "classic.done.2"), 1);
        EXPECT_EQ(stored(won, "classic.done.1"), 0);

        EXPECT_TRUE(shown(list, "Canvas/Courses"));
        EXPECT_FALSE(shown(list, "Level2"));
        EXPECT_TRUE(shown(list, "Canvas/Courses/2/Done"));
        EXPECT_TRUE(shown(list, "Canvas/Courses/1/Next"));
        EXPECT_FALSE(shown(list, "Canvas/Courses/3/Next"));
        EXPECT_EQ(text(list, "Canvas/Courses/Total"), "1 of 6 courses done");
    }
    {
        // A new run on the same store: the marks are still there, and the
        // next course to play is still course 1.
        Script s;
        s.tap("Canvas/Start/Courses");
        s.dump();
        Played p = run(s, store);
        ASSERT_EQ(p.dumps.size(), 1u) << p.err;
        const json& list = p.dumps[0];
        EXPECT_TRUE(shown(list, "Canvas/Courses/2/Done"));
        EXPECT_FALSE(shown(list, "Canvas/Courses/1/Done"));
        EXPECT_TRUE(shown(list, "Canvas/Courses/1/Next"));
        EXPECT_FALSE(shown(list, "Canvas/Courses/2/Next"));
        EXPECT_EQ(text(list, "Canvas/Courses/Total"), "1 of 6 courses done");
        EXPECT_EQ(stored(list, "classic.done.2"), 1);
    }
}

// Restart puts the block back on the start from any state of the course, and
// the course still plays to its end from there; a sink the marker had
// scheduled before the restart never shows its panel.
TEST(ClassicCourses, RestartFromAnyStateOfTheCourse) {
    const std::string first = courses().at(0);
    struct Case {
        const char* name;
        std::string before;  // drags made before the restart
        int settle;          // frames after them
        bool byKey;          // R instead of the button
    };
    const Case cases[] = {
        {"midRoll", "RR", -50, false},         // the second roll still turning
        {"afterAFall", "B", 20, true},         // falling off the start's edge
        {"onThePad", first, 30, false},        // the marker has it; its panel would show at 1.6 s
        {"onThePadByKey", first, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFile store;
        Script s;
        s.tap("Canvas/Start/Button");
        s.tap("Canvas/Start/Continue/Button");
        s.play(c.before);
        s.wait(c.settle);
        if (c.byKey)
            s.key("R");
        else
            s.tap("Canvas/Hud/Restart");
        s.dump();
        s.wait(200);  // past any sink or panel the old block had coming
        s.dump();
        s.play(first);
        s.wait(160);
        s.dump();
        Played p = run(s, store);
        ASSERT_EQ(p.dumps.size(), 3u) << p.err;
        for (const json* d : {&p.dumps[0], &p.dumps[1]}) {
            EXPECT_EQ(blockOf(*d, 1).at("position"), json::parse("[0,1,0]"));
            EXPECT_FALSE(shown(*d, "Canvas/NextLevel"));
            EXPECT_TRUE(shown(*d, "Level1"));
            EXPECT_TRUE(shown(*d, "Canvas/Hud/Restart"));
        }
        EXPECT_TRUE(shown(p.dumps[2], "Canvas/NextLevel"));
        EXPECT_EQ(text(p.dumps[2], "Canvas/NextLevel"), "Level 1 Completed!");
    }
}

// Retry on the next-level panel plays the same course again, and Next then
// goes on to the course after it.
TEST(ClassicCourses, RetryPlaysTheCourseAgainThenNextGoesOn) {
    const std::vector<std::string> drags = courses();
    StoreFile store;
    Script s;
    s.tap("Canvas/Start/Button");
    s.tap("Canvas/Start/Continue/Button");
    s.play(drags[0]);
    s.wait(160);
    s.tap("Canvas/NextLevel/Retry");
    s.dump();
    s.play(drags[0]);
    s.wait(160);
    s.dump();
    s.tap("Canvas/NextLevel/Button");
    s.dump();
    Played p = run(s, store);
    ASSERT_EQ(p.dumps.size(), 3u) << p.err;
    const json &again = p.dumps[0], &wonAgain = p.dumps[1], &next = p.dumps[2];
    EXPECT_FALSE(shown(again, "Canvas/NextLevel"));
    EXPECT_TRUE(shown(again, "Level1"));
    EXPECT_EQ(classValue(again, "currentLevel"), 1);
    EXPECT_EQ(blockOf(again, 1).at("position"), json::parse("[0,1,0]"));
    EXPECT_TRUE(shown(wonAgain, "Canvas/NextLevel"));
    EXPECT_EQ(p.count("log", "Completed"), 2);
    EXPECT_TRUE(shown(next, "Level2"));
    EXPECT_FALSE(shown(next, "Level1"));
    EXPECT_EQ(classValue(next, "currentLevel"), 2);
    EXPECT_EQ(text(next, "Canvas/Hud/Level"), "Level: 2");
}

// Every classic screen has a way back that a finger can take: course ->
// list -> start panel -> the first screen, and the next-level and end
// panels to the list. Escape takes the same steps.
TEST(ClassicCourses, TheWayBackFromEveryScreenByTouch) {
    const std::vector<std::string> drags = courses();
    const int last = static_cast<int>(drags.size());
    StoreFile store;
    Script s;
    s.now("click Canvas/Hub/classic");  // the first screen is not ours; its own tests tap it
    s.wait(3);
    s.tap("Canvas/Start/Courses");
    s.tap("Canvas/Courses/1");
    s.tap("Canvas/Hud/Back");
    s.dump();  // course -> list
    s.tap("Canvas/Courses/1");
    s.play(drags[0]);
    s.wait(160);
    s.tap("Canvas/NextLevel/Courses");
    s.dump();  // next-level panel -> list
    s.tap("Canvas/Courses/" + std::to_string(last));
    s.play(drags[last - 1]);
    s.wait(160);
    s.dump();  // the end panel
    s.tap("Canvas/End/Courses");
    s.dump();  // end panel -> list
    s.tap("Canvas/Courses/Back");
    s.dump();  // list -> start
    s.tap("Canvas/Start/Back");
    s.wait(3);
    Played p = run(s, store, "hub");
    ASSERT_EQ(p.dumps.size(), 5u) << p.err;
    const json &fromCourse = p.dumps[0], &fromNext = p.dumps[1], &end = p.dumps[2], &fromEnd = p.dumps[3],
               &start = p.dumps[4];
    for (const json* list : {&fromCourse, &fromNext, &fromEnd}) {
        EXPECT_TRUE(shown(*list, "Canvas/Courses"));
        EXPECT_FALSE(shown(*list, "Canvas/Hud"));
        for (int n = 1; n <= last; ++n) EXPECT_FALSE(shown(*list, "Level" + std::to_string(n))) << n;
    }
    EXPECT_FALSE(shown(fromNext, "Canvas/NextLevel"));
    EXPECT_TRUE(shown(end, "Canvas/End"));
    EXPECT_FALSE(shown(fromEnd, "Canvas/End"));
    EXPECT_TRUE(shown(start, "Canvas/Start"));
    EXPECT_FALSE(shown(start, "Canvas/Courses"));
    std::vector<std::string> scenes;
    std::istringstream in(p.out);
    for (std::string line; std::getline(in, line);)
        if (auto at = line.find(" scene "); at != std::string::npos) scenes.push_back(line.substr(at + 7));
    EXPECT_EQ(scenes, (std::vector<std::string>{"hub", "classic", "hub"}));
}

TEST(ClassicCourses, EscapeGoesBackOneScreen) {
    StoreFile store;
    Script s;
    s.tap("Canvas/Start/Courses");
    s.tap("Canvas/Courses/3");
    s.key("Escape");
    s.dump();  // course -> list
    s.key("Escape");
    s.dump();  // list -> start
    s.key("Space");
    s.key("Escape");
    s.dump();  // the how-to box closes first
    s.key("Escape");
    s.wait(3);
    Played p = run(s, store, "classic");
    ASSERT_EQ(p.dumps.size(), 3u) << p.err;
    EXPECT_TRUE(shown(p.dumps[0], "Canvas/Courses"));
    EXPECT_FALSE(shown(p.dumps[0], "Level3"));
    EXPECT_TRUE(shown(p.dumps[1], "Canvas/Start"));
    EXPECT_FALSE(shown(p.dumps[1], "Canvas/Courses"));
    EXPECT_TRUE(shown(p.dumps[2], "Canvas/Start"));
    EXPECT_FALSE(shown(p.dumps[2], "Canvas/Start/Continue"));
    EXPECT_EQ(p.count("scene", "hub"), 1) << "the last Escape leaves for the first screen";
}

// The end panel says what is true: every course only when every course is
// done, with the run's totals and thanks.
TEST(ClassicCourses, TheEndPanelsWordsAreTrue) {
    const std::vector<std::string> drags = courses();
    const int last = static_cast<int>(drags.size());
    struct Case {
        const char* name;
        bool allDoneBefore;
        const char* title;
    };
    for (const Case& c : {Case{"onlyTheLast", false, "The last course done!"},
                          Case{"everyCourse", true, "Every course done!"}}) {
        SCOPED_TRACE(c.name);
        StoreFile store([&](tumble::SqliteStore& st) {
            if (c.allDoneBefore)
                for (int n = 1; n < last; ++n) st.setInt("classic.done." + std::to_string(n), 1);
        });
        Script s;
        s.tap("Canvas/Start/Courses");
        s.tap("Canvas/Courses/" + std::to_string(last));
        s.drag('L');  // off the start's edge: one fall
        s.wait(120);
        s.play(drags[last - 1]);
        s.wait(160);
        s.dump();
        Played p = run(s, store);
        ASSERT_EQ(p.dumps.size(), 1u) << p.err;
        const json& end = p.dumps[0];
        EXPECT_TRUE(shown(end, "Canvas/End"));
        EXPECT_EQ(text(end, "Canvas/End"), c.title);
        const std::string rolls = std::to_string(drags[last - 1].size() + 1);
        EXPECT_EQ(text(end, "Canvas/End/Details/Totals"),
                  std::string(c.allDoneBefore ? "6" : "1") + " of 6 courses done \u00b7 " + rolls +
                      " rolls, 1 fall so far");
        EXPECT_EQ(text(end, "Canvas/End/Details/Thanks"), "Thanks for playing!");
    }
}

// With reduced motion set (on the settings panel, kept in the store) the
// last course's pad keeps its confetti back; without, it throws it.
TEST(ClassicCourses, ReducedMotionKeepsTheConfettiBack) {
    const std::string last = std::to_string(courses().size());
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        StoreFile store([&](tumble::SqliteStore& st) { st.setInt("play.reducedMotion", reduced ? 1 : 0); });
        Script s;
        s.tap("Canvas/Start/Courses");
        s.tap("Canvas/Courses/" + last);
        s.dump();
        Played p = run(s, store);
        ASSERT_EQ(p.dumps.size(), 1u) << p.err;
        const json pad = component(object(p.dumps[0], "Level" + last + "/EndMarker"), "Visual");
        EXPECT_EQ(pad.at("mark"), reduced ? "" : "classic-last-pad");
    }
}

}  // namespace
