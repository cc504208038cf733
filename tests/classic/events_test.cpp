// The classic game's events (classic/classic_events.h): a course played
// with a fall on the way, each event in the frame it happens, in the
// documented order, and the course keeper that goes by them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/classic_events.h"
#include "course_world.h"

using namespace pivotworld;

namespace {

// Only listens.
class Ear : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Ear>("Ear");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
};

const char* name(classic::Tip t) {
    switch (t) {
        case classic::Tip::Right: return "right";
        case classic::Tip::Left: return "left";
        case classic::Tip::Forward: return "forward";
        case classic::Tip::Backward: return "backward";
    }
    return "?";
}

struct Heard {
    std::int64_t frame;
    std::string what;
    GameObject* block;  // compared, never read: a fallen block is freed
};

struct Journal : Course {
    Journal() {
        Ear* ear = scene->createObject("Ear")->addComponent<Ear>();
        EventBus& events = scene->events();
        events.listen<classic::BlockTipping>(*ear, [this](const classic::BlockTipping& e) {
            say(std::string("tipping ") + name(e.direction), e.block);
        });
        events.listen<classic::BlockTipped>(*ear, [this](const classic::BlockTipped& e) {
            say(std::string("tipped ") + name(e.direction), e.block);
        });
        events.listen<classic::BlockFell>(*ear, [this](const classic::BlockFell& e) { say("fell", e.block); });
        events.listen<classic::BlockLanded>(*ear, [this](const classic::BlockLanded& e) { say("landed", e.block); });
        events.listen<classic::CourseDone>(*ear, [this](const classic::CourseDone& e) {
            say("done " + e.level->name() + " course " + std::to_string(e.course), nullptr);
        });
    }
    void say(const std::string& what, GameObject* about) { heard.push_back({scene->frameIndex(), what, about}); }
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.what);
        return out;
    }
    std::vector<Heard> heard;
};

TEST(ClassicEvents, ACourseWithAFallComesInTheDocumentedOrder) {
    Journal w;
    GameObject* first = w.block;
    w.frames(2);
    w.roll('F');  // off the tiles
    w.frames(120);
    GameObject* fresh = w.current();
    w.roll('R');
    w.roll('R');  // onto the marker
    w.frames(200);
    w.drag({500, 800}, {-200, 0});  // the drags are over
    w.frames(70);

    EXPECT_EQ(w.said(), (std::vector<std::string>{"tipping forward", "tipped forward", "fell", "landed",
                                                  "tipping right", "tipped right", "tipping right",
                                                  "tipped right", "done L course 1"}));
    ASSERT_EQ(w.heard.size(), 9u);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, first);
    const std::vector<GameObject*> about = {first, first, first, fresh, fresh, fresh, fresh, fresh, nullptr};
    for (std::size_t i = 0; i < about.size(); ++i) EXPECT_EQ(w.heard[i].block, about[i]) << w.heard[i].what;

    // Frames: each turn takes half a second; the fall, and the marker taking
    // the block, are seen in the frame after the tip.
    for (std::size_t tip : {0u, 4u, 6u}) {
        const std::int64_t turn = w.heard[tip + 1].frame - w.heard[tip].frame;
        EXPECT_GE(turn, 29) << w.heard[tip].what;
        EXPECT_LE(turn, 31) << w.heard[tip].what;
    }
    EXPECT_EQ(w.heard[2].frame, w.heard[1].frame + 1);
    EXPECT_GT(w.heard[3].frame, w.heard[2].frame);
    EXPECT_EQ(w.heard[8].frame, w.heard[7].frame + 1);
}

// The keeper goes by the tips it hears: mid-tip a kill volume does not
// catch the block (the tip's end decides), and a block said to tip stays
// "mid-tip", off the tiles or not, until its tip is said to end.
TEST(ClassicEvents, TheKeeperJudgesTheBlockOnlyBetweenTips) {
    Journal w;
    w.frames(2);
    // Said to tip without turning: off the course yet not falling.
    w.scene->events().post(classic::BlockTipping{w.block, classic::Tip::Forward});
    w.block->setPosition({0, 1, 5});
    w.frames(10);
    EXPECT_EQ(w.count("log", "the block fell off the course"), 0);
    w.scene->events().post(classic::BlockTipped{w.block, classic::Tip::Forward});
    w.frames(2);
    EXPECT_EQ(w.count("log", "the block fell off the course"), 1);
    // Another block's tip is not this one's.
    Journal other;
    other.frames(2);
    other.scene->events().post(classic::BlockTipping{nullptr, classic::Tip::Right});
    other.block->setPosition({0, 1, 5});
    other.frames(2);
    EXPECT_EQ(other.count("log", "the block fell off the course"), 1);
}

}  // namespace
