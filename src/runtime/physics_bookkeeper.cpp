#include "runtime/physics_bookkeeper.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/scene.h"

namespace tumble {

namespace {

using Pose = GameObject::Pose;
using Placement = PhysicsBackend::Placement;
using Part = PhysicsBackend::Part;

Placement placementOf(const Pose& pose) { return {pose.position, pose.rotation}; }

// A collider's shape fields as plain values. Compared bitwise, so a NaN
// equals itself and does not count as a change each time.
struct Fields {
    Vec3 center, size;
    float radius = 0;
    bool trigger = false;
    friend bool operator==(const Fields& a, const Fields& b) {
        return std::memcmp(&a.center, &b.center, sizeof(Vec3)) == 0 && std::memcmp(&a.size, &b.size, sizeof(Vec3)) == 0 &&
               std::memcmp(&a.radius, &b.radius, sizeof(float)) == 0 && a.trigger == b.trigger;
    }
};

Fields fieldsOf(const Collider& collider, const BoxCollider* box, const SphereCollider* sphere) {
    return {collider.center, box ? box->size : Vec3{}, sphere ? sphere->radius : 0.0f, collider.isTrigger};
}

}  // namespace

struct PhysicsBookkeeper::Entry {
    Collider* collider = nullptr;
    BoxCollider* box = nullptr;
    SphereCollider* sphere = nullptr;
    std::uint64_t id = 0;  // the collider's registration number
    PhysicsBackend::Handle handle = nullptr;

    bool live = false;
    bool stale = true;           // on the list of entries to bring up to date
    bool dynamicsDirty = false;  // on the list the dynamics world must look at
    bool removed = false;        // its collider is gone; dropped from the list at the next sync
    bool inQuery = false;        // its query shape is placed
    bool standing = false;       // stands alone in the dynamics world
    std::size_t liveSlot = 0;    // index in `live_` while live
    Body* body = nullptr;
    Fields fields;  // as last seen
    std::uint64_t poseVersion = 0;

    WorldShape shape;                  // exact, in world space
    std::uint64_t shapeVersion = 0;    // bumps when the extents change (0: never placed)
    std::uint64_t geometry = 0;        // bumps when the world shape or pose changes
    std::uint64_t staticGeometry = 0;  // `geometry` when it last stood in the dynamics world
};

struct PhysicsBookkeeper::Body {
    RigidBody* component = nullptr;
    PhysicsBackend::Handle handle = nullptr;
    std::vector<Part> parts;     // as the backend last built them
    std::vector<Part> building;  // as they are now
    bool inWorld = false;
    bool dynamic = false;  // its mode in the backend
    bool built = false;
    // Switched kinematic or dynamic since the last sync (perhaps back
    // again): it starts the next step from rest.
    bool toRest = false;
    Pose written;  // the pose last written back to the object
};

// A live collider: the list the list of those with a body is made from.
struct PhysicsBookkeeper::LiveSlot {
    Entry* entry;
};

PhysicsBookkeeper::PhysicsBookkeeper(std::unique_ptr<PhysicsBackend> backend) : backend_(std::move(backend)) {}

PhysicsBookkeeper::~PhysicsBookkeeper() {
    for (auto& e : entries_)
        if (!e->removed) {
            backend_->removeCollider(e->handle);
            e->collider->backendData = nullptr;
        }
    for (auto& b : bodies_) {
        backend_->removeBody(b->handle);
        b->component->backendData = nullptr;
    }
}

// --- registry ------------------------------------------------------------------

void PhysicsBookkeeper::addCollider(Collider& collider) {
    if (collider.backendData) return;
    auto e = std::make_unique<Entry>();
    e->collider = &collider;
    e->box = dynamic_cast<BoxCollider*>(&collider);
    e->sphere = dynamic_cast<SphereCollider*>(&collider);
    e->id = collider.registration();
    e->handle = backend_->addCollider(collider);
    collider.backendData = e.get();
    stale_.push_back(e->id);
    // Registration numbers only grow: the list stays sorted.
    entries_.push_back(std::move(e));
}

void PhysicsBookkeeper::removeCollider(Collider& collider) {
    Entry* e = entryOf(&collider);
    if (!e) return;
    collider.backendData = nullptr;
    backend_->removeCollider(e->handle);
    e->inQuery = e->standing = false;
    leaveLive(*e);  // the list of those with a body is made anew at the next sync
    // The entry list lets go of it at the next sync (find() no longer sees it).
    e->removed = true;
    ++removedCount_;
}

void PhysicsBookkeeper::addBody(RigidBody& body) {
    if (body.backendData) return;
    auto b = std::make_unique<Body>();
    b->component = &body;
    b->handle = backend_->addBody();
    body.backendData = b.get();
    bodies_.push_back(std::move(b));
    bodiesChanged_ = true;
}

void PhysicsBookkeeper::removeBody(RigidBody& body) {
    auto* b = static_cast<Body*>(body.backendData);
    if (!b) return;
    body.backendData = nullptr;
    backend_->removeBody(b->handle);
    for (const LiveSlot& slot : live_)
        if (slot.entry->body == b) slot.entry->body = nullptr;
    std::erase_if(withBody_, [](const Entry* e) { return !e->body; });
    bodiesChanged_ = true;
    std::erase_if(bodies_, [b](const std::unique_ptr<Body>& x) { return x.get() == b; });
}

void PhysicsBookkeeper::kinematicChanged(RigidBody& body) {
    // The next step compares each body's flag with its mode in the backend
    // and switches it there, from the object's pose at that moment, from rest.
    if (auto* b = static_cast<Body*>(body.backendData)) b->toRest = true;
}

void PhysicsBookkeeper::colliderChanged(Collider& collider) {
    if (Entry* e = entryOf(&collider)) markStale(*e);
}

void PhysicsBookkeeper::objectMoved(GameObject& object) {
    for (auto& c : object.components())
        if (c->type().isCollider)
            if (Entry* e = entryOf(static_cast<Collider*>(c.get()))) markStale(*e);
}

PhysicsBookkeeper::Entry* PhysicsBookkeeper::find(std::uint64_t id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
    return it != entries_.end() && (*it)->id == id && !(*it)->removed ? it->get() : nullptr;
}

// The body a collider belongs to: the first registered body on its object,
// else on the nearest ancestor that has one.
PhysicsBookkeeper::Body* PhysicsBookkeeper::bodyOf(const GameObject& object) {
    const TypeInfo& bodyType = RigidBody::typeInfo();
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto& c : o->components())
            if (&c->type() == &bodyType)
                if (auto* data = static_cast<RigidBody*>(c.get())->backendData) return static_cast<Body*>(data);
    return nullptr;
}

// A body's own: the first registered one on its object (a second would
// fight the first over the pose), on an active object.
bool PhysicsBookkeeper::counts(const Body& b) {
    const GameObject& o = b.component->gameObject();
    return o.activeInHierarchy() && bodyOf(o) == &b;
}

// --- change tracking -------------------------------------------------------------

void PhysicsBookkeeper::markStale(Entry& e) {
    if (e.stale || e.removed) return;
    e.stale = true;
    stale_.push_back(e.id);
}

void PhysicsBookkeeper::markDynamicsDirty(Entry& e) {
    if (e.dynamicsDirty) return;
    e.dynamicsDirty = true;
    dynamicsDirty_.push_back(e.id);
}

void PhysicsBookkeeper::leaveLive(Entry& e) {
    if (!e.live) return;
    LiveSlot last = live_.back();
    live_[e.liveSlot] = last;
    last.entry->liveSlot = e.liveSlot;
    live_.pop_back();
    e.live = false;
    withBodyChanged_ = true;
    ++changes_;
}

// Brings one collider's live flag, body, pose and shape up to date.
void PhysicsBookkeeper::refresh(Entry& e) {
    const Collider& c = *e.collider;
    if (!c.live()) {
        if (!e.live) return;
        if (e.inQuery) backend_->removeQuery(e.handle);
        e.inQuery = false;
        leaveLive(e);
        e.body = nullptr;
        markDynamicsDirty(e);
        return;
    }
    const GameObject& object = c.gameObject();
    Fields fields = fieldsOf(c, e.box, e.sphere);
    Body* body = bodyOf(object);
    bool wasLive = e.live;
    if (!e.live) {
        e.live = true;
        e.liveSlot = live_.size();
        live_.push_back({&e});
        withBodyChanged_ = true;
    }
    if (body != e.body || !wasLive || fields.trigger != e.fields.trigger) {
        withBodyChanged_ |= body != e.body;
        e.body = body;
        markDynamicsDirty(e);
        ++changes_;
    }
    if (wasLive && e.inQuery && e.poseVersion == object.poseVersion() && fields == e.fields) return;
    e.poseVersion = object.poseVersion();
    e.fields = fields;
    ++changes_;

    WorldShape shape = WorldShape::of(fields.center, fields.size, fields.radius, e.sphere != nullptr, object.worldPose());
    bool resized = e.shapeVersion == 0 || !(shape.halfExtents == e.shape.halfExtents) || shape.radius != e.shape.radius;
    e.shape = shape;
    if (resized) ++e.shapeVersion;
    backend_->placeQuery(e.handle, e.shape, resized);
    e.inQuery = true;
    ++e.geometry;
    markDynamicsDirty(e);
}

// Everything the scene changed since the last sync.
void PhysicsBookkeeper::sync() {
    // Drops removed entries in one pass: freeing a scene of n colliders
    // then costs n, not n squared.
    if (removedCount_) {
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
        removedCount_ = 0;
    }
    if (bodiesChanged_) {
        // A body came or went: every collider works out its body again.
        for (auto& e : entries_) markStale(*e);
        bodiesChanged_ = false;
    }
    // Index loop: refreshing never adds to the list, but keep it plain.
    for (std::size_t i = 0; i < stale_.size(); ++i)
        if (Entry* e = find(stale_[i])) {
            e->stale = false;
            refresh(*e);
        }
    stale_.clear();
    if (withBodyChanged_) {
        withBody_.clear();
        for (const LiveSlot& slot : live_)
            if (slot.entry->body) withBody_.push_back(slot.entry);
        std::sort(withBody_.begin(), withBody_.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
        withBodyChanged_ = false;
    }
}

// --- dynamics ----------------------------------------------------------------------

void PhysicsBookkeeper::syncStatic(Entry& e) {
    // Only solid colliders without a body stand in the dynamics world on
    // their own; a body's solid colliders are parts of its compound.
    bool standsAlone = e.live && !e.fields.trigger && !e.body;
    if (!standsAlone) {
        if (e.standing) backend_->removeStatic(e.handle);
        e.standing = false;
        return;
    }
    if (e.standing && e.staticGeometry == e.geometry) return;
    backend_->placeStatic(e.handle, e.shape);
    e.standing = true;
    e.staticGeometry = e.geometry;
}

void PhysicsBookkeeper::rebuildBody(Body& b, bool kinematic) {
    // Switching to dynamic falls from rest; to kinematic stops where it is.
    bool fromRest = !b.built || b.dynamic == kinematic;
    b.parts = b.building;
    b.built = true;
    b.dynamic = !kinematic;
    const Pose& w = b.component->gameObject().worldPose();
    backend_->buildBody(b.handle, b.parts, kinematic, placementOf(w), fromRest);
    b.inWorld = true;
    b.written = w;
}

// Brings the dynamics world up to date when some body is dynamic; returns
// whether one is (nothing to simulate otherwise).
bool PhysicsBookkeeper::syncDynamics() {
    bool anyDynamic = false;
    for (auto& b : bodies_)
        if (!b->component->isKinematic() && counts(*b)) anyDynamic = true;
    if (!anyDynamic) {
        // Nothing falls: the dynamics world waits. A body that stopped
        // falling (made kinematic or deactivated) leaves it, so it starts
        // afresh, from rest, when it falls again.
        for (auto& b : bodies_)
            if (b->inWorld && (b->dynamic || !counts(*b))) {
                backend_->takeOutBody(b->handle);
                b->inWorld = false;
                b->built = false;
                b->dynamic = false;
            }
        idle_ = true;
        return false;
    }
    sync();
    for (std::uint64_t id : dynamicsDirty_)
        if (Entry* e = find(id)) {
            e->dynamicsDirty = false;
            syncStatic(*e);
        }
    dynamicsDirty_.clear();
    for (auto& b : bodies_) b->building.clear();
    for (Entry* e : withBody_) {
        if (e->fields.trigger) continue;
        const Pose& b = e->body->component->gameObject().worldPose();
        Quat inverse = b.rotation.inverse();
        e->body->building.push_back(
            {e->id, e->handle, {inverse * (e->shape.center - b.position), inverse * e->shape.rotation}, e->shapeVersion});
    }
    for (auto& owned : bodies_) {
        Body& b = *owned;
        if (!counts(b)) {
            if (b.inWorld) backend_->takeOutBody(b.handle);
            b.inWorld = false;
            b.built = false;  // back from inactive: starts from rest
            continue;
        }
        std::sort(b.building.begin(), b.building.end(), [](const Part& x, const Part& y) { return x.id < y.id; });
        bool kinematic = b.component->isKinematic();
        if (!b.inWorld || b.building != b.parts || b.dynamic == kinematic) rebuildBody(b, kinematic);
        // Put back kinematic and broken loose again before this sync: the
        // mode looks unchanged, but the old fall's speed must not survive.
        if (std::exchange(b.toRest, false)) backend_->stopBody(b.handle);
        const Pose& w = b.component->gameObject().worldPose();
        if (kinematic) {
            // Back from a wait, a kinematic body must not seem to have
            // moved all the way at once.
            backend_->moveBody(b.handle, placementOf(w), idle_);
        } else if (!(w == b.written)) {
            // Game code moved the object: the body jumps there.
            backend_->moveBody(b.handle, placementOf(w), true);
            b.written = w;
        }
    }
    idle_ = false;
    return true;
}

void PhysicsBookkeeper::writeBack() {
    for (auto& b : bodies_) {
        if (!b->inWorld || !b->dynamic) continue;
        Placement at = backend_->bodyPose(b->handle);
        GameObject& object = b->component->gameObject();
        object.setPosition(at.position);
        object.setRotation(at.rotation);
        b->written = object.worldPose();
    }
}

void PhysicsBookkeeper::step(float dt) {
    if (!syncDynamics()) return;
    backend_->step(dt);
    writeBack();
}

Vec3 PhysicsBookkeeper::velocity(const RigidBody& body) const {
    auto* b = static_cast<const Body*>(body.backendData);
    if (!b || !b->inWorld || !b->dynamic) return {};
    return backend_->bodyVelocity(b->handle);
}

// --- overlaps ------------------------------------------------------------------------

void PhysicsBookkeeper::overlaps(std::vector<ColliderPair>& out) {
    sync();
    // Nothing moved, came or went since the last answer: the same answer.
    if (changes_ == answeredAt_) {
        out = answer_;
        return;
    }
    out.clear();
    // Every pair has a body on at least one side: ask around each collider
    // that has one.
    for (Entry* e : withBody_) {
        candidates_.clear();
        backend_->around(e->handle, candidates_);
        for (Collider* c : candidates_) {
            Entry* o = entryOf(c);
            if (o == e || o->body == e->body || !(e->fields.trigger || o->fields.trigger)) continue;
            if (o->body && o->id < e->id) continue;  // found from its side
            if (!backend_->touching(e->handle, o->handle)) continue;
            if (e->id < o->id)
                out.push_back({e->collider, o->collider});
            else
                out.push_back({o->collider, e->collider});
        }
    }
    std::sort(out.begin(), out.end(), [](const ColliderPair& x, const ColliderPair& y) {
        return x.first->registration() != y.first->registration() ? x.first->registration() < y.first->registration()
                                                                  : x.second->registration() < y.second->registration();
    });
    answer_ = out;
    answeredAt_ = changes_;
}

// --- rays ------------------------------------------------------------------------------

std::optional<RayHit> PhysicsBookkeeper::cast(Vec3 origin, Vec3 direction, float reach) {
    Vec3 d = direction.normalized();
    if (d == Vec3{} || !(reach >= 0)) return std::nullopt;
    sync();
    candidates_.clear();
    backend_->alongRay(origin, d, reach, candidates_);
    float best = 0;
    Entry* hit = nullptr;
    for (Collider* c : candidates_) {
        Entry* e = entryOf(c);
        std::optional<float> t = e->shape.rayDistance(origin, d);
        if (!t || *t > reach) continue;
        if (!hit || *t < best || (*t == best && e->id < hit->id)) {
            best = *t;
            hit = e;
        }
    }
    if (!hit) return std::nullopt;
    return RayHit{best, hit->collider};
}

bool PhysicsBookkeeper::raycast(Vec3 origin, Vec3 direction, float length) {
    return cast(origin, direction, length).has_value();
}

std::optional<RayHit> PhysicsBookkeeper::raycast(Vec3 origin, Vec3 direction) {
    return cast(origin, direction, kRayReach);
}

}  // namespace tumble
