// Game events and game state: when the scene delivers what components post,
// in which order, to whom; and how long each kind of state lives.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "runtime/routine.h"

using namespace tumble;
using fixture::Recorder;

namespace {

constexpr float kDt = 1 / 60.f;  // one fixed step (0.02 s) in most frames

struct Said {
    std::string what;
};

// Posts "fixed", "update" and the routine's "routine" each frame, and
// writes what it does into the shared journal.
class Poster : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Poster>("Poster");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    void start() override { startRoutine(talk()); }
    void fixedUpdate() override { say("fixed"); }
    void update() override { say("update"); }
    Routine talk() {
        for (;;) {
            co_await nextFrame();
            say("routine");
        }
    }
    void say(const std::string& what) {
        fixture::journal().push_back("post " + what);
        scene().events().post(Said{what});
    }
};

// A component that only listens (a Recorder would journal its hooks too).
class Ear : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Ear>("Ear");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
};

void hear(Component& listener, const std::string& label) {
    listener.scene().events().listen<Said>(listener, [label](const Said& e) {
        fixture::journal().push_back(label + " heard " + e.what);
    });
}

TEST(Events, EachPhaseHearsWhatItPostedBeforeTheNextPhaseRuns) {
    fixture::journal().clear();
    Scene scene;
    GameObject* o = scene.createObject("o");
    o->addComponent<Poster>();
    auto* recorder = o->addComponent<Recorder>();
    recorder->label = "r";
    hear(*recorder, "r");
    scene.frame(kDt);  // starts the routine: it talks from the next frame on
    fixture::journal().clear();
    scene.frame(kDt);
    // One fixed step: posted in the step, heard before the update hooks.
    EXPECT_EQ(fixture::journal(), (std::vector<std::string>{"post fixed", "r:fixed", "r heard fixed",
                                                            "post update", "r:update", "r heard update",
                                                            "post routine", "r heard routine"}));
}

TEST(Events, GoOutInPostOrderToListenersInListenOrderAndRepliesJoinTheRound) {
    fixture::journal().clear();
    Scene scene;
    GameObject* o = scene.createObject("o");
    auto* first = o->addComponent<Ear>();
    auto* second = o->addComponent<Ear>();
    hear(*second, "second");
    hear(*first, "first");
    // A reply posted while hearing goes out after what was queued already.
    scene.events().listen<Said>(*first, [&](const Said& e) {
        if (e.what == "a") scene.events().post(Said{"reply"});
    });
    scene.events().post(Said{"a"});
    scene.events().post(Said{"b"});
    EXPECT_EQ(scene.events().pending(), 2u);
    EXPECT_TRUE(fixture::journal().empty());  // posting only queues
    scene.events().deliver();
    EXPECT_EQ(fixture::journal(),
              (std::vector<std::string>{"second heard a", "first heard a", "second heard b", "first heard b",
                                        "second heard reply", "first heard reply"}));
    EXPECT_EQ(scene.events().pending(), 0u);
}

TEST(Events, ADisabledComponentHearsADestroyedOneNever) {
    fixture::journal().clear();
    Scene scene;
    GameObject* a = scene.createObject("a");
    GameObject* b = scene.createObject("b");
    auto* quiet = a->addComponent<Ear>();
    quiet->setEnabled(false);
    hear(*quiet, "quiet");
    // A listener that destroys another, listening after it, in the same round: the other hears nothing more.
    bool destroyed = false;
    scene.events().listen<Said>(*quiet, [&](const Said&) {
        if (!std::exchange(destroyed, true)) scene.destroy(b);
    });
    auto* gone = b->addComponent<Ear>();
    hear(*gone, "gone");
    scene.events().post(Said{"x"});
    scene.events().post(Said{"y"});
    scene.frame(kDt);  // delivers, then frees b
    scene.events().post(Said{"z"});
    scene.frame(kDt);
    EXPECT_EQ(fixture::journal(), (std::vector<std::string>{"quiet heard x", "quiet heard y", "quiet heard z"}));
}

TEST(Events, AnObjectFreedWithItsChildrenTakesAllTheirListenersAndOnlyThose) {
    fixture::journal().clear();
    Scene scene;
    GameObject* level = scene.createObject("level");
    hear(*level->addComponent<Ear>(), "level");
    for (const char* name : {"a", "b", "c"}) {
        GameObject* tile = scene.createObject(name, level);
        hear(*tile->addComponent<Ear>(), name);
        hear(*tile->addComponent<Ear>(), std::string(name) + "2");
    }
    GameObject* kept = scene.createObject("kept");
    hear(*kept->addComponent<Ear>(), "kept");
    GameObject* sibling = scene.createObject("sibling", level);  // moved out before the level goes
    hear(*sibling->addComponent<Ear>(), "sibling");
    sibling->setParent(nullptr);
    scene.destroy(level);
    scene.frame(kDt);  // frees the level and its tiles
    scene.events().post(Said{"x"});
    scene.frame(kDt);
    EXPECT_EQ(fixture::journal(), (std::vector<std::string>{"kept heard x", "sibling heard x"}));
}

TEST(Events, APressBetweenFramesIsHeardAtOnceAndAListenerThatNeverStopsIsCutOff) {
    fixture::journal().clear();
    Scene scene;
    GameObject* o = scene.createObject("o");
    auto* recorder = o->addComponent<Ear>();
    hear(*recorder, "r");
    o->addComponent<Recorder>();  // has the Press operation
    auto* button = o->addComponent<Button>();
    button->target = o;
    button->operation = "Press";
    scene.events().post(Said{"before the press"});
    ASSERT_TRUE(scene.press(*o));
    EXPECT_EQ(fixture::journal().back(), "r heard before the press");

    int echoes = 0;
    scene.events().listen<Said>(*recorder, [&](const Said&) {
        ++echoes;
        scene.events().post(Said{"again"});
    });
    scene.events().post(Said{"start"});
    scene.frame(kDt);
    EXPECT_EQ(echoes, static_cast<int>(EventBus::kMaxRound));
    ASSERT_FALSE(scene.recentLog().empty());
    EXPECT_NE(scene.recentLog().back().find("more than 10000"), std::string::npos) << scene.recentLog().back();
    EXPECT_EQ(scene.events().pending(), 0u);  // nothing carried into the next frame
}

struct Flags {
    bool winning = false;
    int level = 1;
};

class TwoScenes : public SceneBuilder {
public:
    bool build(Scene& scene, const std::string& name, std::string&) override {
        scene.createObject(name)->addComponent<Ear>();
        return true;
    }
};

TEST(GameState, TheScenesStateIsNewWithEachLoadTheSessionsOutlivesLoadsNoTwoScenesShare) {
    TwoScenes builder;
    Scene scene, other;
    scene.setGame({"test", {"a", "b"}}, &builder);
    std::string error;
    ASSERT_TRUE(scene.loadNow("a", error)) << error;

    const Scene& reader = scene;
    EXPECT_FALSE(reader.state<Flags>().winning);  // the defaults, before the first use
    scene.state<Flags>().winning = true;
    scene.session<Flags>().level = 4;
    EXPECT_TRUE(reader.state<Flags>().winning);
    EXPECT_FALSE(other.state<Flags>().winning);
    EXPECT_EQ(other.session<Flags>().level, 1);

    // Said and not yet heard when the scene goes: dropped with it.
    fixture::journal().clear();
    hear(*scene.find("a")->getComponent<Ear>(), "old");
    scene.events().post(Said{"late"});
    ASSERT_TRUE(scene.loadNow("b", error)) << error;
    EXPECT_FALSE(scene.state<Flags>().winning);
    EXPECT_EQ(scene.session<Flags>().level, 4);
    EXPECT_TRUE(fixture::journal().empty());
    EXPECT_EQ(scene.events().pending(), 0u);
}

}  // namespace
