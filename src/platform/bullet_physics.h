#pragma once
// The physics world on Bullet: rigid bodies fall and land, kinematic bodies
// follow their objects, overlaps are found for the scene's contact rules
// (runtime/contacts.h), and rays are answered against the current
// transforms. The scene's colliders and bodies register themselves (awake)
// and unregister (onDestroy); the world never owns them. Bullet types stay
// inside bullet_physics.cpp.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/services.h"

namespace tumble {

class BulletPhysics : public PhysicsWorld {
public:
    // Two surfaces closer than this (metres) count as touching, so a trigger
    // whose face only touches a collider overlaps it. Boards keep their
    // trigger volumes inset by far more than this.
    static constexpr float kTouchSlack = 1e-3f;
    // How far an "unbounded" ray reaches, in metres.
    static constexpr float kRayReach = 1e4f;

    BulletPhysics();
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    void addCollider(Collider& collider) override;
    void removeCollider(Collider& collider) override;
    void addBody(RigidBody& body) override;
    void removeBody(RigidBody& body) override;
    void kinematicChanged(RigidBody& body) override;
    void colliderChanged(Collider& collider) override;
    void objectMoved(GameObject& object) override;
    void step(float dt) override;
    void overlaps(std::vector<ColliderPair>& out) override;
    bool raycast(Vec3 origin, Vec3 direction, float length) override;
    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction) override;

    // The dynamic body's velocity in metres per second (zero for kinematic or unknown bodies).
    Vec3 velocity(const RigidBody& body) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumble
