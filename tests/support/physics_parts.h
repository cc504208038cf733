#pragma once
// Puts objects, colliders and bodies into a test's scene, whatever physics
// world serves it (Bullet in tests/physics, a scripted backend in
// tests/runtime). A fixture derives from it and says which scene.

#include <string>

#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace testsupport {

class PhysicsParts {
public:
    virtual ~PhysicsParts() = default;

    tumble::GameObject* object(std::string name, tumble::Vec3 position = {}, tumble::GameObject* parent = nullptr) {
        tumble::GameObject* o = partsScene().createObject(std::move(name), parent);
        o->setPosition(position);
        return o;
    }
    tumble::BoxCollider* box(tumble::GameObject* o, tumble::Vec3 size = {1, 1, 1}, bool trigger = false,
                             tumble::Vec3 center = {}) {
        auto* c = o->addComponent<tumble::BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        c->center = center;
        return c;
    }
    tumble::SphereCollider* sphere(tumble::GameObject* o, float radius = 0.5f, bool trigger = false) {
        auto* c = o->addComponent<tumble::SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    tumble::RigidBody* body(tumble::GameObject* o, bool kinematic = true) {
        auto* b = o->addComponent<tumble::RigidBody>();
        b->setKinematic(kinematic);
        return b;
    }

protected:
    // The scene the parts go into.
    virtual tumble::Scene& partsScene() = 0;
};

}  // namespace testsupport
