// The lifetime rules of runtime/lifetime.h: published instances that never
// dangle, routines that end with the object they drive, and the calls the
// engine refuses while game code runs.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixture.h"

using namespace tumble;
using fixture::Runner;

namespace {

// A singleton as the game writes them.
class Single : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Single>("Single");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    static Single* instance;
    void awake() override { publish(instance); }
};
Single* Single::instance = nullptr;

// Builds scenes "a" and "b" in code: one object "Holder" with a Single.
class CodeBuilder : public SceneBuilder {
public:
    bool build(Scene& scene, const std::string&, std::string&) override {
        scene.createObject("Holder")->addComponent<Single>();
        return true;
    }
};

TEST(Lifetime, APublishedInstanceGoesBackToNullWhenItsComponentIsFreed) {
    Single::instance = nullptr;
    Scene scene;
    GameObject* first = scene.createObject("first");
    auto* one = first->addComponent<Single>();
    EXPECT_EQ(Single::instance, one);
    scene.destroy(first);
    EXPECT_EQ(Single::instance, one);  // still there until the end of the frame
    scene.frame(0.001f);
    EXPECT_EQ(Single::instance, nullptr);

    // A newer one took the slot: freeing the older leaves it alone.
    GameObject* older = scene.createObject("older");
    older->addComponent<Single>();
    auto* newer = scene.createObject("newer")->addComponent<Single>();
    scene.destroy(older);
    scene.frame(0.001f);
    EXPECT_EQ(Single::instance, newer);

    // A scene load frees the last scene's singletons; the new one publishes itself.
    CodeBuilder builder;
    scene.setGame({"test", {"a", "b"}}, &builder);
    std::string error;
    ASSERT_TRUE(scene.loadNow("a", error)) << error;
    ASSERT_NE(Single::instance, nullptr);
    EXPECT_EQ(&Single::instance->gameObject(), scene.find("Holder"));
}

TEST(Lifetime, TheSceneEndClearsPublishedInstances) {
    {
        Scene scene;
        scene.createObject("o")->addComponent<Single>();
        EXPECT_NE(Single::instance, nullptr);
    }
    EXPECT_EQ(Single::instance, nullptr);
}

// Notes into `log` when it starts, at each step and however it ends.
Routine drive(GameObject* target, std::vector<std::string>& log) {
    struct Ends {
        std::vector<std::string>& log;
        ~Ends() { log.push_back("ended"); }
    } ends{log};
    log.push_back("started");
    for (int i = 0; i < 3; ++i) {
        co_await nextFrame();
        target->setPosition(target->position() + Vec3{1, 0, 0});
        log.push_back("moved");
    }
}

TEST(Lifetime, ARoutineThatDrivesAnotherObjectEndsWhenThatObjectGoes) {
    struct Case {
        const char* what;
        std::function<void(Scene&, GameObject& target, GameObject& holder)> cut;
    } cases[] = {
        {"the driven object is deactivated", [](Scene&, GameObject& t, GameObject&) { t.setActive(false); }},
        {"its parent is deactivated", [](Scene&, GameObject&, GameObject& h) { h.setActive(false); }},
        {"the driven object is destroyed", [](Scene& s, GameObject& t, GameObject&) { s.destroy(&t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        auto* owner = scene.createObject("Effects")->addComponent<Runner>();
        GameObject* holder = scene.createObject("Holder");
        GameObject* target = scene.createObject("Block", holder);
        std::vector<std::string> log;
        owner->startRoutine(drive(target, log), *target);
        scene.frame(0.001f);
        EXPECT_EQ(log, (std::vector<std::string>{"started", "moved"}));
        c.cut(scene, *target, *holder);
        EXPECT_EQ(log.back(), "ended");  // at once: its guard ran
        scene.frame(0.001f);
        EXPECT_EQ(log, (std::vector<std::string>{"started", "moved", "ended"}));
        EXPECT_EQ(scene.runningRoutines(), 0u);
        EXPECT_TRUE(owner->gameObject().activeInHierarchy());
    }

    // Without naming it, a routine runs on whatever happens to the object.
    Scene scene;
    auto* owner = scene.createObject("Effects")->addComponent<Runner>();
    GameObject* target = scene.createObject("Block");
    std::vector<std::string> log;
    owner->startRoutine(drive(target, log));
    target->setActive(false);
    for (int i = 0; i < 4; ++i) scene.frame(0.001f);
    EXPECT_EQ(log, (std::vector<std::string>{"started", "moved", "moved", "moved", "ended"}));

    // An inactive object cannot be driven: nothing starts.
    log.clear();
    owner->startRoutine(drive(target, log), *target);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scene.runningRoutines(), 0u);
}

// Calls a scene load from wherever the test puts it.
class Loader : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Loader>("Loader").op("LoadNow", &Loader::LoadNow);
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    bool inUpdate = false;
    bool loaded = true;
    std::string error;
    void update() override {
        if (inUpdate) LoadNow();
    }
    void LoadNow() { loaded = scene().loadNow("b", error); }
    Routine fromRoutine() {
        LoadNow();
        co_return;
    }
};

TEST(Lifetime, AnImmediateLoadFromGameCodeIsRefusedWithWhatToUseInstead) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Loader&)> run;
    } cases[] = {
        {"from an update hook",
         [](Scene& s, Loader& l) {
             l.inUpdate = true;
             s.frame(0.001f);
         }},
        {"from a routine", [](Scene&, Loader& l) { l.startRoutine(l.fromRoutine()); }},
        {"from a button press",
         [](Scene& s, Loader& l) {
             GameObject* b = s.createObject("Button");
             auto* button = b->addComponent<Button>();
             button->target = &l.gameObject();
             button->operation = "LoadNow";
             s.press(*b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodeBuilder builder;
        Scene scene;
        scene.setGame({"test", {"a", "b"}}, &builder);
        auto* loader = scene.createObject("Loader")->addComponent<Loader>();
        c.run(scene, *loader);
        EXPECT_FALSE(loader->loaded);
        EXPECT_NE(loader->error.find("use requestLoad('b')"), std::string::npos) << loader->error;
        ASSERT_FALSE(scene.recentLog().empty());
        EXPECT_EQ(scene.recentLog().back(), loader->error);
        EXPECT_EQ(scene.find("Holder"), nullptr);  // nothing was loaded
        EXPECT_EQ(scene.find("Loader"), &loader->gameObject());
    }

    // Outside game code (start-up), and through requestLoad, it loads.
    CodeBuilder builder;
    Scene scene;
    scene.setGame({"test", {"a", "b"}}, &builder);
    std::string error;
    EXPECT_TRUE(scene.loadNow("a", error)) << error;
    scene.requestLoad("b");
    scene.frame(0.001f);
    EXPECT_EQ(scene.name(), "b");
}

// Runs a frame from inside its own update.
class Nester : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Nester>("Nester");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    int updates = 0;
    void update() override {
        if (++updates == 1) scene().frame(0.001f);
    }
};

TEST(Lifetime, AFrameInsideAFrameIsRefused) {
    Scene scene;
    auto* nester = scene.createObject("n")->addComponent<Nester>();
    scene.frame(0.001f);
    EXPECT_EQ(nester->updates, 1);
    EXPECT_EQ(scene.frameIndex(), 1);
    ASSERT_FALSE(scene.recentLog().empty());
    EXPECT_NE(scene.recentLog().back().find("co_await nextFrame()"), std::string::npos);
}

}  // namespace
