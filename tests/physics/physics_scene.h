#pragma once
// Small scenes for the physics tests and benchmarks: the shared test world,
// helpers that put colliders and bodies on objects, and a component that
// writes down every trigger contact it receives.

#include <string>
#include <vector>

#include "platform/bullet_physics.h"
#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "support/physics_parts.h"
#include "support/scene_world.h"

namespace physics_test {

using namespace tumble;

// Writes "Object: enter Other" (stay, exit) into the journal it is given.
class Contacts : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Contacts>("Contacts");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }

    std::vector<std::string>* journal = nullptr;

    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }

private:
    void note(const char* phase, Collider& other) {
        if (journal) journal->push_back(gameObject().name() + ": " + phase + " " + other.gameObject().name());
    }
};

// The shared test world (its scene goes before its backends), with helpers
// that put colliders and bodies on objects.
struct World : testsupport::TestWorld, testsupport::PhysicsParts {
    Contacts* contacts(GameObject* o, std::vector<std::string>& journal) {
        auto* c = o->addComponent<Contacts>();
        c->journal = &journal;
        return c;
    }
    // Exactly one fixed step.
    void step() { fixedStep(); }

protected:
    Scene& partsScene() override { return *scene; }
};

// A board like the levels have: 20 x 15 solid tiles (tops at y = 0), 60 kill
// volumes on empty cells around it, inset from the cell borders, and an
// upright kinematic block. Returns the block.
inline GameObject* buildBoard(World& w) {
    GameObject* board = w.object("Board");
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 15; ++z) {
            GameObject* tile = w.object("Tile", {float(x), -0.1f, float(z)}, board);
            w.box(tile, {1, 0.2f, 1});
        }
    std::vector<std::pair<int, int>> kill;
    for (int x = -1; x <= 20; ++x) {
        kill.push_back({x, -1});
        kill.push_back({x, 15});
    }
    for (int z = 0; z < 8; ++z) {
        kill.push_back({-1, z});
        kill.push_back({20, z});
    }
    for (auto [x, z] : kill) {
        GameObject* volume = w.object("Kill", {float(x), 0.5f, float(z)}, board);
        w.box(volume, {0.9f, 1, 0.9f}, true);
    }
    GameObject* block = w.object("Block", {0, 1, 0});
    w.body(block, true);
    w.box(block, {1, 2, 1});
    return block;
}

}  // namespace physics_test
