#pragma once
// The physics world on Bullet: rigid bodies fall and land, kinematic bodies
// follow their objects, overlaps are found for the scene's contact rules
// (runtime/contacts.h), and rays are answered against the current
// transforms. What changed, which body a collider belongs to, the pairing
// and ray rules are the bookkeeper's (runtime/physics_bookkeeper.h); Bullet
// does the geometry, the compounds and the step. Bullet types stay inside
// bullet_physics.cpp.

#include "runtime/physics_bookkeeper.h"

namespace tumble {

class BulletPhysics : public PhysicsBookkeeper {
public:
    // Two surfaces closer than this (metres) count as touching, so a trigger
    // whose face only touches a collider overlaps it. Boards keep their
    // trigger volumes inset by far more than this.
    static constexpr float kTouchSlack = 1e-3f;

    BulletPhysics();
};

}  // namespace tumble
