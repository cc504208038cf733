#pragma once
// A small fixture game for engine tests: components that record what the
// engine does to them, and a field of every kind for the loader.

#include <string>
#include <vector>

#include "runtime/audio.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace fixture {

using namespace tumble;

// Every hook call as "name:hook", in order, shared by all Recorders.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Recorder : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    std::string label = "r";
    int updates = 0, fixedUpdates = 0, pressed = 0;

    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        note("update");
    }
    void fixedUpdate() override {
        ++fixedUpdates;
        note("fixed");
    }
    void onTriggerEnter(Collider& other) override { note("enter " + other.gameObject().name()); }
    void onTriggerStay(Collider& other) override { note("stay " + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { note("exit " + other.gameObject().name()); }

    void Press() {
        ++pressed;
        note("Press");
        scene().log(label + " pressed");
    }
    void note(const std::string& what) { journal().push_back(label + ":" + what); }
};

// Holds one field of every kind the loader knows.
class AllKinds : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string words;
    Vec3 point;
    Quat turn;
    Color tint;
    AudioClip clip;
    GameObject* other = nullptr;
    Recorder* recorder = nullptr;
    std::vector<GameObject*> many;
    std::vector<Recorder*> recorders;

    static int created;
};

// Routines on demand, for the routine rules.
class Runner : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    std::vector<std::string> steps;
    void step(const std::string& s) { steps.push_back(s + "@" + std::to_string(scene().frameIndex())); }
};

// Registers the fixture types beside the engine's own.
void registerFixtureTypes(TypeRegistry& registry);

}  // namespace fixture
