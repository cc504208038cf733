// The classic game played through the real program, headless: start,
// continue, every course's drags from levels/classic/courses.txt, each end
// marker's panel, Space to go on, the end panel, and Space to start again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/app.h"
#include "support/scripted_run.h"
#include "support/repo_root.h"

using nlohmann::json;
using namespace tumble;

namespace {

const std::filesystem::path& kRoot = testsupport::kRepoRoot;

// Each course's drags, in level order.
std::vector<std::string> courses() {
    std::vector<std::string> out;
    std::ifstream in(kRoot / "levels" / "classic" / "courses.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string level, drags;
        if (words >> level >> drags) out.push_back(drags);
    }
    return out;
}

class Script {
public:
    long long frame = 5;
    void now(const std::string& event) { lines_ += std::to_string(frame) + " " + event + "\n"; }
    void click(const std::string& path) {
        now("click " + path);
        frame += 3;
    }
    void space() {
        now("key-down Space");
        frame += 2;
        now("key-up Space");
        frame += 3;
    }
    // A drag across the middle of the screen (the mouse, or a finger), then
    // its roll's whole second.
    void drag(char d) {
        int dx = d == 'R' ? 240 : d == 'L' ? -240 : 0, dy = d == 'F' ? 240 : d == 'B' ? -240 : 0;
        std::string to = std::to_string(540 + dx) + " " + std::to_string(900 + dy);
        if (finger) {
            now("touch-begin 1 540 900");
            frame += 2;
            now("touch-move 1 " + to);
            frame += 1;
            now("touch-end 1");
        } else {
            now("pointer-down 540 900");
            frame += 3;
            now("pointer-up " + to);
        }
        frame += after;
    }
    bool finger = false;
    int after = 64;  // frames from a drag's release to the next drag
    void dump() {
        now("dump");
        frame += 1;
    }
    std::string text() const { return lines_ + std::to_string(frame) + " quit\n"; }

private:
    std::string lines_;
};

struct Played {
    std::string out, err;
    std::vector<json> dumps;
    int count(const std::string& kindAndText) const {
        int n = 0;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.substr(line.find(' ') + 1) == kindAndText) ++n;
        return n;
    }
};

Played run(const Script& s) {
    AppOptions options;
    options.game = "classic";
    options.frames = s.frame + 5;
    std::ostringstream out, err;
    int code = testsupport::runScripted(options, s.text(), kRoot, out, err);
    EXPECT_EQ(code, kExitOk) << err.str();
    Played p{out.str(), err.str(), {}};
    std::istringstream in(p.out);
    for (std::string line; std::getline(in, line);)
        if (auto at = line.find(" dump "); at != std::string::npos) p.dumps.push_back(json::parse(line.substr(at + 6)));
    return p;
}

const json& object(const json& dump, const std::string& path) {
    static const json none = json::object();
    auto it = dump.at("objects").find(path);
    EXPECT_NE(it, dump.at("objects").end()) << "no object " << path;
    return it == dump.at("objects").end() ? none : *it;
}

bool shown(const json& dump, const std::string& path) { return object(dump, path).value("activeInHierarchy", false); }

std::string text(const json& dump, const std::string& path) {
    for (const json& c : object(dump, path).at("components"))
        if (c.at("type") == "Text") return c.at("text").get<std::string>();
    return "(no text)";
}

TEST(ClassicGame, EveryCourseFromStartToEndAndStartAgain) {
    const std::vector<std::string> drags = courses();
    ASSERT_GE(drags.size(), 5u);
    Script s;
    s.click("Canvas/Start/Button");
    s.click("Canvas/Start/Continue/Button");
    for (std::size_t i = 0; i < drags.size(); ++i) {
        s.dump();
        for (char d : drags[i]) s.drag(d);
        s.frame += 160;  // the marker: the text at 1.6 s, the sink done at 3.1 s
        s.dump();
        s.space();
    }
    s.frame += 2;
    s.dump();

    Played p = run(s);
    ASSERT_EQ(p.dumps.size(), 2 * drags.size() + 1) << p.err;
    const int last = static_cast<int>(drags.size());
    for (int n = 1; n <= last; ++n) {
        SCOPED_TRACE("level " + std::to_string(n) + ": " + drags[n - 1]);
        const json& playing = p.dumps[2 * (n - 1)];
        const json& done = p.dumps[2 * (n - 1) + 1];
        const std::string level = "Level" + std::to_string(n);
        EXPECT_TRUE(shown(playing, level));
        EXPECT_FALSE(shown(playing, "Canvas/Start"));
        EXPECT_EQ(text(playing, "Canvas/Hud/Level"), "Level: " + std::to_string(n));
        EXPECT_EQ(playing.at("classValues").at("GM").at("currentLevel"), n);
        EXPECT_EQ(shown(done, "Canvas/NextLevel"), n < last);
        EXPECT_EQ(shown(done, "Canvas/End"), n == last);
        EXPECT_EQ(text(done, "Canvas/NextLevel"), "Level " + std::to_string(n) + " Completed!");
        // The block sank into the end marker, which sits on the course's last cell.
        const json& block = object(done, "Block" + std::to_string(n));
        const json& marker = object(done, level + "/EndMarker");
        EXPECT_NEAR(block.at("position")[1].get<float>(), -0.6f, 1e-3f);
        EXPECT_NEAR(block.at("position")[0].get<float>(), marker.at("position")[0].get<float>(), 1e-3f);
        EXPECT_NEAR(block.at("position")[2].get<float>(), marker.at("position")[2].get<float>(), 1e-3f);
    }
    EXPECT_EQ(p.count("log Completed"), last);
    EXPECT_EQ(p.count("log the block fell off the course"), 0);
    EXPECT_EQ(p.count("scene classic"), 2) << "Space on the end panel loads the scene again";
    const json& again = p.dumps.back();
    EXPECT_TRUE(shown(again, "Canvas/Start"));
    EXPECT_FALSE(shown(again, "Canvas/End"));
    EXPECT_FALSE(shown(again, "Level1"));
    EXPECT_EQ(again.at("classValues").at("GM").at("currentLevel"), last) << "kept across the reload";
}

TEST(ClassicGame, AFingerPlaysTheFirstCourse) {
    Script s;
    s.finger = true;
    s.click("Canvas/Start/Button");
    s.click("Canvas/Start/Continue/Button");
    const std::string first = courses().at(0);
    for (char d : first) s.drag(d);
    s.frame += 160;
    s.dump();
    Played p = run(s);
    ASSERT_EQ(p.dumps.size(), 1u) << p.err;
    EXPECT_TRUE(shown(p.dumps[0], "Canvas/NextLevel"));
    EXPECT_EQ(p.count("log the block fell off the course"), 0);
}

// From the first screen into the classic game; the end panel's reload stays
// in it, and Escape goes back one screen at a time: the course list, the
// start panel as it first shows, the first screen.
TEST(ClassicGame, OpensFromTheFirstScreenAndGoesBackWithEscape) {
    Script s;
    s.click("Canvas/Hub/classic");
    s.frame += 2;
    s.click("Canvas/Start/Button");
    s.click("Canvas/Start/Continue/Button");
    s.dump();
    for (int i = 0; i < 3; ++i) {
        s.now("key-down Escape");
        s.frame += 2;
        s.now("key-up Escape");
        s.frame += 3;
    }
    s.dump();
    AppOptions options;
    options.game = "hub";
    options.frames = s.frame + 5;
    std::ostringstream out, err;
    ASSERT_EQ(testsupport::runScripted(options, s.text(), kRoot, out, err), kExitOk) << err.str();
    std::vector<std::string> scenes;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        if (auto at = line.find(" scene "); at != std::string::npos) scenes.push_back(line.substr(at + 7));
    EXPECT_EQ(scenes, (std::vector<std::string>{"hub", "classic", "hub"}));
}

// A wrong drag on the first course: the block falls, comes back on the
// start with its pivot coordinates fresh, and the course's drags still win.
TEST(ClassicGame, AFallComesBackToTheStartAndTheCourseStillPlays) {
    Script s;
    s.click("Canvas/Start/Button");
    s.click("Canvas/Start/Continue/Button");
    s.drag('F');
    s.frame += 90;
    s.dump();
    const std::string first = courses().at(0);
    for (char d : first) s.drag(d);
    s.frame += 160;
    s.dump();
    Played p = run(s);
    ASSERT_EQ(p.dumps.size(), 2u) << p.err;
    EXPECT_EQ(p.count("log the block fell off the course"), 1);
    EXPECT_EQ(p.count("log the block is back on the start"), 1);
    const json& back = object(p.dumps[0], "Level1/Block1");
    EXPECT_EQ(back.at("position"), json::parse("[0,1,0]"));
    EXPECT_TRUE(shown(p.dumps[1], "Canvas/NextLevel"));
}

// Sequences that once tipped the block about an edge it was not on, past
// the end marker, which took it on the touch while the block came to stand
// half in the floor a cell short. Tipped over its own edges they solve the
// course, and whenever a course is done its block has sunk into the marker.
TEST(ClassicGame, DetoursEndOnTheMarkerOrNotAtAll) {
    struct Detour {
        int course;
        const char* drags;
    };
    const Detour detours[] = {{2, "FFFBFF"}, {5, "FFRRBFBB"}, {5, "FFBFRRBB"}, {6, "FFLLFBFF"}};
    const std::vector<std::string> solutions = courses();
    for (const Detour& d : detours) {
        SCOPED_TRACE(std::to_string(d.course) + " " + d.drags);
        Script s;
        s.after = 69;  // 72 frames from drag to drag
        s.click("Canvas/Start/Button");
        s.click("Canvas/Start/Continue/Button");
        for (int n = 1; n < d.course; ++n) {
            for (char c : solutions.at(n - 1)) s.drag(c);
            s.frame += 160;
            s.space();
        }
        for (char c : std::string(d.drags)) s.drag(c);
        s.frame += 160;
        s.dump();
        Played p = run(s);
        ASSERT_EQ(p.dumps.size(), 1u) << p.err;
        EXPECT_EQ(p.count("log the block fell off the course"), 0);
        ASSERT_EQ(p.count("log Completed"), d.course);
        const std::string n = std::to_string(d.course);
        const json& block = object(p.dumps[0], "Block" + n);  // rolls make it top-level
        const json& marker = object(p.dumps[0], "Level" + n + "/EndMarker");
        EXPECT_NEAR(block.at("position")[0].get<float>(), marker.at("position")[0].get<float>(), 1e-3f);
        EXPECT_NEAR(block.at("position")[1].get<float>(), -0.6f, 1e-3f);
        EXPECT_NEAR(block.at("position")[2].get<float>(), marker.at("position")[2].get<float>(), 1e-3f);
    }
}

// The keys play a course as the drags do.
TEST(ClassicGame, TheKeysPlayTheFirstCourse) {
    Script s;
    s.click("Canvas/Start/Button");
    s.click("Canvas/Start/Continue/Button");
    const std::string first = courses().at(0);
    for (char d : first) {
        const char* key = d == 'R' ? "Right" : d == 'L' ? "A" : d == 'F' ? "Up" : "S";
        s.now(std::string("key-down ") + key);
        s.frame += 4;
        s.now(std::string("key-up ") + key);
        s.frame += 64;
    }
    s.frame += 160;
    s.dump();
    Played p = run(s);
    ASSERT_EQ(p.dumps.size(), 1u) << p.err;
    EXPECT_TRUE(shown(p.dumps[0], "Canvas/NextLevel"));
    EXPECT_EQ(p.count("log Completed"), 1);
}

}  // namespace
