#pragma once
// The physics world's bookkeeping, the same for any physics engine. It
// decides:
//  - which colliders and bodies there are (by registration number), and
//    which changed since it last looked: switched on or off, moved (the
//    object's pose version), or a shape field assigned (size, radius,
//    centre, the trigger flag tell it, runtime/physics.h). Each is put on
//    one list as the scene says so, and a sync reads that list: a frame
//    costs what changed, not what is live or loaded;
//  - each collider's body (the first registered body on its object, else
//    on the nearest ancestor that has one) and its exact world shape;
//  - which bodies count (the first registered on an active object), whether
//    any falls (else the dynamics world waits), what each body's compound is
//    made of (its solid colliders, posed in the body's frame), when it must
//    be rebuilt, and when it starts again from rest;
//  - which pairs overlap, by the rules of PhysicsWorld::overlaps, repeating
//    the last answer while nothing changed;
//  - what a ray hits: the nearest exact hit (WorldShape::rayDistance) within
//    reach, ties to the first registered, a collider holding the origin
//    skipped.
// It asks the backend (PhysicsBackend below) only what needs a physics
// engine: a broadphase and a touching test over each live collider's query
// shape, the solid colliders without a body standing in the dynamics world,
// each body's compound, and the step.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/game_object.h"
#include "runtime/math.h"
#include "runtime/physics.h"
#include "runtime/services.h"

namespace tumble {

// What a physics engine does for the bookkeeper. Handles are the backend's
// own records, made by addCollider/addBody and freed by removeCollider/
// removeBody; the bookkeeper only hands them back. It calls nothing else
// for a handle it has removed.
class PhysicsBackend {
public:
    using Handle = void*;
    struct Placement {
        Vec3 position;
        Quat rotation;
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    // One solid collider of a body's compound, posed in the body's frame.
    // `id` (the collider's registration number) and `shapeVersion` (bumps
    // whenever the collider's extents change) let the bookkeeper see that
    // a compound changed; the backend reads `collider` and `at`.
    struct Part {
        std::uint64_t id = 0;
        Handle collider = nullptr;
        Placement at;
        std::uint64_t shapeVersion = 0;
        friend bool operator==(const Part&, const Part&) = default;
    };

    virtual ~PhysicsBackend() = default;

    // --- colliders: the query shapes -------------------------------------------
    // A new collider's record; candidates name it by `collider`, which the
    // backend never reads.
    virtual Handle addCollider(Collider& collider) = 0;
    // Takes it out of everything and frees the record. A compound may still
    // hold its shape until that body is next built.
    virtual void removeCollider(Handle collider) = 0;
    // Places the query shape at `shape`: new, moved, or `resized` (its
    // extents changed since the last placement; then the exact shape used
    // by placeStatic and by compounds changes too).
    virtual void placeQuery(Handle collider, const WorldShape& shape, bool resized) = 0;
    virtual void removeQuery(Handle collider) = 0;
    // Whether two placed query shapes touch (faces that touch do).
    virtual bool touching(Handle a, Handle b) = 0;
    // Placed colliders whose bounds meet this placed one's (itself included
    // or not), in any order, appended to `out`.
    virtual void around(Handle collider, std::vector<Collider*>& out) = 0;
    // Placed colliders whose bounds the segment from `origin` along the unit
    // `direction` for `reach` metres may cross, in any order, appended to `out`.
    virtual void alongRay(Vec3 origin, Vec3 direction, float reach, std::vector<Collider*>& out) = 0;

    // --- the dynamics world ------------------------------------------------------
    // A solid collider without a body stands still in the dynamics world at
    // `shape` (placed before with this shape), or leaves it.
    virtual void placeStatic(Handle collider, const WorldShape& shape) = 0;
    virtual void removeStatic(Handle collider) = 0;
    virtual Handle addBody() = 0;
    virtual void removeBody(Handle body) = 0;
    // (Re)builds a body's compound of `parts` (none: it only falls) and puts
    // it into the dynamics world at `pose`, kinematic or dynamic; `fromRest`
    // stops whatever motion it had.
    virtual void buildBody(Handle body, const std::vector<Part>& parts, bool kinematic, Placement pose,
                           bool fromRest) = 0;
    // Out of the dynamics world, its compound kept until the next build.
    virtual void takeOutBody(Handle body) = 0;
    // Puts a built body at `pose`; `jump`: with no sweep from where it was.
    virtual void moveBody(Handle body, Placement pose, bool jump) = 0;
    virtual void stopBody(Handle body) = 0;
    // One step of `dt` seconds of every built body.
    virtual void step(float dt) = 0;
    // Where a built body is now, and its velocity in metres per second.
    virtual Placement bodyPose(Handle body) = 0;
    virtual Vec3 bodyVelocity(Handle body) = 0;
};

// The PhysicsWorld the scene talks to, on any PhysicsBackend (the rules are
// in the comment at the top of this file).
class PhysicsBookkeeper : public PhysicsWorld {
public:
    // How far an "unbounded" ray reaches, in metres.
    static constexpr float kRayReach = 1e4f;

    explicit PhysicsBookkeeper(std::unique_ptr<PhysicsBackend> backend);
    ~PhysicsBookkeeper() override;
    PhysicsBookkeeper(const PhysicsBookkeeper&) = delete;
    PhysicsBookkeeper& operator=(const PhysicsBookkeeper&) = delete;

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
    struct Entry;
    struct Body;
    struct LiveSlot;

    Entry* find(std::uint64_t id) const;
    Entry* entryOf(const Collider* collider) const { return static_cast<Entry*>(collider->backendData); }
    static Body* bodyOf(const GameObject& object);
    static bool counts(const Body& body);
    void markStale(Entry& e);
    void markDynamicsDirty(Entry& e);
    void leaveLive(Entry& e);
    void refresh(Entry& e);
    void sync();
    void syncStatic(Entry& e);
    void rebuildBody(Body& b, bool kinematic);
    bool syncDynamics();
    void writeBack();
    std::optional<RayHit> cast(Vec3 origin, Vec3 direction, float reach);

    std::unique_ptr<PhysicsBackend> backend_;
    std::vector<std::unique_ptr<Entry>> entries_;  // by registration number
    std::vector<std::unique_ptr<Body>> bodies_;    // in registration order
    std::vector<LiveSlot> live_;                   // live colliders, in no order
    std::vector<Entry*> withBody_;                 // live colliders with a body, by registration number
    std::vector<std::uint64_t> stale_;             // entries to bring up to date at the next sync
    std::vector<std::uint64_t> dynamicsDirty_;     // entries whose dynamics role or shape may have changed
    std::vector<Collider*> candidates_;            // scratch for overlap and ray candidates
    std::size_t removedCount_ = 0;  // entries marked removed, not yet compacted
    std::uint64_t changes_ = 1;     // bumps whenever a placement or the pairing rules' inputs change
    std::uint64_t answeredAt_ = 0;  // `changes_` when `answer_` was found
    std::vector<ColliderPair> answer_;
    bool bodiesChanged_ = false;
    bool withBodyChanged_ = false;
    bool idle_ = true;  // the dynamics world was not stepped last time
};

}  // namespace tumble
