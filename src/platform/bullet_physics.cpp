// Physics on Bullet.
//
// Two Bullet worlds share one collision configuration:
//
//  - the dynamics world holds what pushes back: every solid (non-trigger)
//    collider without a body as a static object, and one btRigidBody per
//    RigidBody whose compound shape gathers the solid colliders on its object
//    and on descendants that have no nearer body. Triggers never take part,
//    so a falling block drops through a kill volume instead of landing on it.
//    It is stepped only while some body is dynamic: kinematic bodies and
//    static tiles have nothing to simulate.
//
//  - the query world holds one object per live collider (triggers included),
//    each inflated by half of kTouchSlack. It is never stepped; its broadphase
//    (with a null pair cache) finds candidates for trigger pairs and rays.
//
// Trigger bookkeeping, each fixed step: every pair has a trigger and a body
// on at least one side, so the candidates are found by asking the broadphase
// around each collider that has a body. Bullet's own contact algorithms
// (box-box, sphere, GJK) decide the overlap; because the shapes are inflated,
// faces that touch, or nearly touch, overlap deterministically. The sorted
// pair keys (registration numbers) of this step and the last are merged into
// Enter, Stay and Exit events; pairs whose collider was seen off are dropped
// silently. (A collider switched off and on again with no step or ray in
// between is never seen off, so its pairs simply last.) Events are collected
// first and then dispatched, and every
// dispatch re-checks that both colliders are still registered and live,
// because handlers may switch colliders off, deactivate or destroy objects.
//
// Rays use the query broadphase for candidates and exact slab and sphere
// tests, so distances are exact and a collider holding the origin (on its
// surface counts) is skipped.
//
// Transforms: before every step and every ray the world re-reads the pose of
// each live collider's object. A cache node per object (and per ancestor)
// keeps the last local transform it saw and a version of its world pose, so
// an unchanged board costs a few comparisons per collider.

#include "platform/bullet_physics.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace tumble {

namespace {

constexpr float kGravity = -9.81f;
constexpr float kBodyMass = 1.0f;
constexpr int kSolverIterations = 30;
// Bullet dislikes shapes with a zero extent; a flat collider keeps a sliver.
constexpr float kMinExtent = 1e-4f;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }
Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    friend bool operator==(const Pose&, const Pose&) = default;
};

Pose localPose(const GameObject& o) { return {o.localPosition(), o.localRotation(), o.localScale()}; }

// Bitwise comparisons, branch-free and held in registers: the per-collider
// "has anything changed" test is the hot path of every step and ray. A NaN
// equals itself here, so it does not count as a change each time.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint32_t diff(Vec3 a, Vec3 b) { return (bits(a.x) ^ bits(b.x)) | (bits(a.y) ^ bits(b.y)) | (bits(a.z) ^ bits(b.z)); }
std::uint32_t diff(Quat a, Quat b) {
    return (bits(a.x) ^ bits(b.x)) | (bits(a.y) ^ bits(b.y)) | (bits(a.z) ^ bits(b.z)) | (bits(a.w) ^ bits(b.w));
}
bool samePose(const Pose& a, const Pose& b) {
    return (diff(a.position, b.position) | diff(a.rotation, b.rotation) | diff(a.scale, b.scale)) == 0;
}

btTransform toBt(Vec3 position, Quat rotation) { return btTransform(toBt(rotation), toBt(position)); }

}  // namespace

struct BulletPhysics::Impl {
    struct Body;

    // What the world last saw of one scene object.
    struct alignas(64) Node {
        // Read on every pass, in one cache line.
        Node* parent = nullptr;  // node of object->parent() when last refreshed
        std::uint32_t pass = 0;  // sync pass that refreshed it last
        std::uint32_t version = 0;  // bumps when the world pose or the body changes
        std::uint32_t parentVersion = 0;
        bool fresh = true;  // recompute whatever the comparisons say
        Pose local;         // the local transform the world pose was made from
        // Read when something changed.
        GameObject* object = nullptr;
        int refs = 0;
        Pose world;
        Body* ownBody = nullptr;  // a registered body on this very object
        Body* body = nullptr;     // own, else the nearest ancestor's
    };

    // A collider's shape fields, compared bitwise like poses.
    struct Fields {
        Vec3 center, size;
        float radius = 0;
    };

    struct alignas(64) Entry {
        // What the sync pass reads for every collider, in one cache line.
        Node* node = nullptr;
        std::uint32_t nodeVersion = 0;
        Fields fields;  // the collider's own fields as last seen
        bool live = false;
        bool trigger = false;
        bool wentOff = false;  // seen off since the last step's pair update
        bool dirty = false;    // on the list of entries the dynamics world must look at
        bool removed = false;  // its collider is gone; dropped from the lists at the next sync
        Body* body = nullptr;

        Collider* collider = nullptr;
        BoxCollider* box = nullptr;
        SphereCollider* sphere = nullptr;
        std::uint64_t id = 0;  // registration number: the delivery order

        // Exact world shape.
        Vec3 worldCenter;
        Quat worldRotation;
        Vec3 halfExtents;   // boxes
        float worldRadius = 0;  // spheres
        std::uint64_t geometry = 0;  // bumps when the world shape or pose changes

        std::unique_ptr<btCollisionShape> exactShape;  // dynamics
        std::unique_ptr<btCollisionShape> queryShape;  // inflated
        btCollisionObject queryObject;
        bool inQuery = false;

        std::unique_ptr<btCollisionObject> staticObject;
        bool inDynamics = false;
        std::uint64_t staticGeometry = 0;

        bool isLive() const { return collider->enabled() && collider->gameObject().activeInHierarchy(); }
    };

    // One compound child as the body last built it.
    struct Part {
        std::uint64_t id;
        Vec3 position;
        Quat rotation;
        std::uint64_t geometry;
        friend bool operator==(const Part&, const Part&) = default;
    };

    struct Body {
        RigidBody* component = nullptr;
        Node* node = nullptr;
        std::unique_ptr<btCompoundShape> shape;
        std::unique_ptr<btRigidBody> rigid;
        std::vector<Part> parts;
        std::vector<Part> building;
        bool inWorld = false;
        bool dynamic = false;  // mode in Bullet
        bool built = false;
        Pose written;  // the pose last written back to the object
    };

    struct PairKey {
        std::uint64_t a, b;  // a < b
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };

    struct Event {
        PairKey key;
        TriggerPhase phase;
    };

    // Collects query-world candidates around a collider.
    struct Around : btBroadphaseAabbCallback {
        std::vector<Entry*>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            out->push_back(static_cast<Entry*>(object->getUserPointer()));
            return true;
        }
    };

    // Overlap verdict from Bullet's contact algorithms.
    struct Probe : btManifoldResult {
        using btManifoldResult::btManifoldResult;
        bool touching = false;
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
            if (depth <= 0) touching = true;
        }
    };

    struct Ray : btBroadphaseRayCallback {
        Vec3 origin, direction;
        float reach = 0;
        float best = 0;
        Entry* hit = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* e = static_cast<Entry*>(object->getUserPointer());
            std::optional<float> t = intersect(*e, origin, direction);
            if (!t || *t > reach) return true;
            if (!hit || *t < best || (*t == best && e->id < hit->id)) {
                best = *t;
                hit = e;
            }
            return true;
        }
    };

    Impl()
        : dispatcher(&configuration),
          dynamicsBroadphase(),
          dynamics(&dispatcher, &dynamicsBroadphase, &solver, &configuration),
          queryDispatcher(&configuration),
          queryBroadphase(&nullPairs),
          query(&queryDispatcher, &queryBroadphase, &configuration) {
        dynamics.setGravity(btVector3(0, kGravity, 0));
        // Bullet's default of 10 leaves an upright 1 x 2 x 1 block rocking and
        // creeping on its tile at our 0.02 s step; 30 lets it settle still.
        dynamics.getSolverInfo().m_numIterations = kSolverIterations;
        // Static objects sleep; only what moves needs its bounds refreshed.
        dynamics.setForceUpdateAllAabbs(false);
        query.setForceUpdateAllAabbs(false);
        // The query broadphase only answers questions; it never collects pairs.
        queryBroadphase.m_deferedcollide = true;
    }

    ~Impl() {
        for (auto& e : entries) {
            if (e->removed) continue;
            if (e->inQuery) query.removeCollisionObject(&e->queryObject);
            if (e->inDynamics) dynamics.removeCollisionObject(e->staticObject.get());
            e->collider->backendData = nullptr;
        }
        for (auto& b : bodies) {
            if (b->inWorld) dynamics.removeRigidBody(b->rigid.get());
            b->component->backendData = nullptr;
        }
    }

    // --- scene object cache ---------------------------------------------------

    Node* acquire(GameObject* object) {
        auto& slot = nodes[object];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->object = object;
        }
        ++slot->refs;
        return slot.get();
    }

    void release(Node* node) {
        while (node && --node->refs == 0) {
            Node* parent = node->parent;
            nodes.erase(node->object);
            node = parent;
        }
    }

    // `o` is the node's object (the caller has it at hand, and the node's
    // hot line then need not hold it).
    // The common case, inlined into the sync loop: same parent, nothing moved.
    void refresh(Node& n, const GameObject& o) {
        n.pass = pass;
        GameObject* parent = o.parent();
        Node* p = n.parent;
        if ((p ? p->object : nullptr) != parent) return recompute(n, o);
        if (p && p->pass != pass) refresh(*p, *parent);
        if (n.fresh || (p ? p->version : 0) != n.parentVersion || !samePose(localPose(o), n.local)) recompute(n, o);
    }

    [[gnu::noinline]] void recompute(Node& n, const GameObject& o) {
        GameObject* parent = o.parent();
        if ((n.parent ? n.parent->object : nullptr) != parent) {
            Node* old = n.parent;
            n.parent = parent ? acquire(parent) : nullptr;
            release(old);
        }
        Node* p = n.parent;
        if (p && p->pass != pass) refresh(*p, *parent);
        Pose local = localPose(o);
        n.fresh = false;
        n.parentVersion = p ? p->version : 0;
        n.local = local;
        if (p) {
            // Same composition as GameObject::position() and friends.
            const Pose& w = p->world;
            n.world.position = w.position + w.rotation * Vec3::scale(w.scale, local.position);
            n.world.rotation = w.rotation * local.rotation;
            n.world.scale = Vec3::scale(w.scale, local.scale);
        } else {
            n.world = local;
        }
        n.body = n.ownBody ? n.ownBody : (p ? p->body : nullptr);
        ++n.version;
    }

    void refresh(Node& n) {
        if (n.pass != pass) refresh(n, *n.object);
    }

    // A body came or went: every node works out its body again.
    void bodiesChanged() {
        for (auto& [object, node] : nodes) node->fresh = true;
    }

    // --- colliders ---------------------------------------------------------------

    Entry* find(std::uint64_t id) const {
        auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
        return it != entries.end() && (*it)->id == id && !(*it)->removed ? it->get() : nullptr;
    }

    // Drops removed colliders from every list in one pass each: freeing a
    // scene of n colliders then costs n, not n squared.
    void compact() {
        if (!removedCount) return;
        std::erase_if(pairs, [this](const PairKey& k) { return !find(k.a) || !find(k.b); });
        std::erase_if(withBody, [](const Entry* e) { return e->removed; });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->removed) continue;
            if (kept != i) {
                entries[kept] = std::move(entries[i]);
                hot[kept] = hot[i];
            }
            ++kept;
        }
        entries.resize(kept);
        hot.resize(kept);
        removedCount = 0;
    }

    void markDirty(Entry& e) {
        if (e.dirty) return;
        e.dirty = true;
        dirty.push_back(e.id);
    }

    void goOff(Entry& e) {
        if (e.inQuery) query.removeCollisionObject(&e.queryObject);
        e.inQuery = false;
        e.live = false;
        if (!e.wentOff) wentOff.push_back(e.id);
        e.wentOff = true;
        e.body = nullptr;
        markDirty(e);
    }

    void rebuildShapes(Entry& e) {
        if (e.exactShape) retired.push_back(std::move(e.exactShape));
        if (e.queryShape) retired.push_back(std::move(e.queryShape));
        constexpr float inflate = kTouchSlack / 2;
        if (e.sphere) {
            e.exactShape = std::make_unique<btSphereShape>(std::max(e.worldRadius, kMinExtent));
            e.queryShape = std::make_unique<btSphereShape>(std::max(e.worldRadius, kMinExtent) + inflate);
        } else {
            Vec3 h = e.halfExtents;
            btVector3 exact(std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent));
            e.exactShape = std::make_unique<btBoxShape>(exact);
            e.queryShape = std::make_unique<btBoxShape>(exact + btVector3(inflate, inflate, inflate));
        }
        e.queryObject.setCollisionShape(e.queryShape.get());
        if (e.staticObject) e.staticObject->setCollisionShape(e.exactShape.get());
    }

    // Brings every registered collider's live flag, pose and shape up to date
    // in the query world.
    void syncColliders() {
        compact();
        ++pass;
        withBody.clear();
        const std::size_t count = entries.size();
        constexpr std::size_t ahead = 6;
        for (std::size_t i = 0; i < count; ++i) {
            // The scene's objects are scattered on the heap: fetch ahead
            // through the flat list, so no load waits on another.
            if (i + ahead < count) {
                const Hot& next = hot[i + ahead];
                const char* o = reinterpret_cast<const char*>(next.object);
                const char* n = reinterpret_cast<const char*>(next.node);
                __builtin_prefetch(next.entry);
                __builtin_prefetch(next.collider);
                __builtin_prefetch(reinterpret_cast<const char*>(next.collider) + 64);
                __builtin_prefetch(o + 64);
                __builtin_prefetch(o + 128);
                __builtin_prefetch(n);
                __builtin_prefetch(n + 64);
            }
            Entry& e = *hot[i].entry;
            const Collider& c = *hot[i].collider;
            const GameObject& o = *hot[i].object;
            if (!c.enabled() || !o.activeInHierarchy()) {
                if (e.live) goOff(e);
                continue;
            }
            Node& n = *e.node;
            if (n.pass != pass) refresh(n, o);
            Fields fields{c.center, e.box ? e.box->size : Vec3{}, e.sphere ? e.sphere->radius : 0};
            bool moved = !e.live || e.nodeVersion != n.version ||
                         (diff(fields.center, e.fields.center) | diff(fields.size, e.fields.size) |
                          (bits(fields.radius) ^ bits(e.fields.radius))) != 0;
            if (e.trigger != c.isTrigger) {
                e.trigger = c.isTrigger;
                markDirty(e);
            }
            if (moved && (e.body != n.body || !e.live)) {
                // A body change also bumps the node's version.
                e.body = n.body;
                markDirty(e);
            }
            e.live = true;
            if (e.body) withBody.push_back(&e);
            if (!moved) continue;
            e.nodeVersion = n.version;
            e.fields = fields;

            const Pose& w = e.node->world;
            e.worldCenter = w.position + w.rotation * Vec3::scale(w.scale, fields.center);
            e.worldRotation = w.rotation;
            Vec3 s = absolute(w.scale);
            Vec3 half = absolute(Vec3::scale(fields.size, s)) * 0.5f;
            float worldRadius = std::fabs(fields.radius) * std::max({s.x, s.y, s.z});
            if (!e.queryShape || !(half == e.halfExtents) || worldRadius != e.worldRadius) {
                e.halfExtents = half;
                e.worldRadius = worldRadius;
                rebuildShapes(e);
            }
            e.queryObject.setWorldTransform(toBt(e.worldCenter, e.worldRotation));
            if (e.inQuery) {
                query.updateSingleAabb(&e.queryObject);
            } else {
                query.addCollisionObject(&e.queryObject);
                e.inQuery = true;
            }
            ++e.geometry;
            markDirty(e);
        }
    }

    // --- dynamics ------------------------------------------------------------------

    void syncStatic(Entry& e) {
        // Only solid colliders without a body stand in the dynamics world on
        // their own; a body's solid colliders are parts of its compound.
        bool standsAlone = e.live && !e.trigger && !e.body;
        if (!standsAlone) {
            if (e.inDynamics) dynamics.removeCollisionObject(e.staticObject.get());
            e.inDynamics = false;
        } else {
            if (!e.staticObject) {
                e.staticObject = std::make_unique<btCollisionObject>();
                e.staticObject->setCollisionShape(e.exactShape.get());
                e.staticObject->setUserPointer(&e);
            }
            if (!e.inDynamics || e.staticGeometry != e.geometry) {
                e.staticObject->setWorldTransform(toBt(e.worldCenter, e.worldRotation));
                if (e.inDynamics) {
                    dynamics.updateSingleAabb(e.staticObject.get());
                } else {
                    dynamics.addCollisionObject(e.staticObject.get(), btBroadphaseProxy::StaticFilter,
                                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
                    // Sleeping static objects keep their bounds until we move them.
                    e.staticObject->forceActivationState(ISLAND_SLEEPING);
                    e.inDynamics = true;
                }
                e.staticGeometry = e.geometry;
            }
        }
    }

    static void addPart(Entry& e) {
        const Pose& b = e.body->node->world;
        Quat inverse = b.rotation.inverse();
        e.body->building.push_back({e.id, inverse * (e.worldCenter - b.position), inverse * e.worldRotation, e.geometry});
    }

    void rebuildBody(Body& b, bool kinematic) {
        if (b.inWorld) dynamics.removeRigidBody(b.rigid.get());
        b.inWorld = false;
        auto shape = std::make_unique<btCompoundShape>(false, static_cast<int>(b.building.size()));
        for (const Part& part : b.building) {
            Entry* e = find(part.id);
            shape->addChildShape(toBt(part.position, part.rotation), e->exactShape.get());
        }
        if (!b.rigid) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
            b.rigid = std::make_unique<btRigidBody>(info);
            b.rigid->setUserPointer(&b);
        }
        b.rigid->setCollisionShape(shape.get());
        if (b.shape) retiredCompounds.push_back(std::move(b.shape));
        b.shape = std::move(shape);
        b.parts = b.building;

        bool modeChanged = !b.built || b.dynamic == kinematic;
        b.built = true;
        b.dynamic = !kinematic;
        if (kinematic) {
            b.rigid->setMassProps(0, btVector3(0, 0, 0));
            b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            btVector3 inertia(0, 0, 0);
            b.shape->calculateLocalInertia(kBodyMass, inertia);
            b.rigid->setMassProps(kBodyMass, inertia);
            b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        b.rigid->updateInertiaTensor();
        b.rigid->forceActivationState(DISABLE_DEACTIVATION);
        const Pose& w = b.node->world;
        btTransform pose = toBt(w.position, w.rotation);
        b.rigid->setWorldTransform(pose);
        b.rigid->setInterpolationWorldTransform(pose);
        if (modeChanged) {
            // Switching to dynamic falls from rest; to kinematic stops where it is.
            b.rigid->setLinearVelocity(btVector3(0, 0, 0));
            b.rigid->setAngularVelocity(btVector3(0, 0, 0));
            b.rigid->setInterpolationLinearVelocity(btVector3(0, 0, 0));
            b.rigid->setInterpolationAngularVelocity(btVector3(0, 0, 0));
            b.rigid->clearForces();
        }
        if (b.parts.empty()) {
            dynamics.addRigidBody(b.rigid.get(), 0, 0);  // nothing to collide with: it only falls
        } else if (kinematic) {
            dynamics.addRigidBody(b.rigid.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
            dynamics.addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        if (!kinematic) b.rigid->setGravity(btVector3(0, kGravity, 0));
        b.inWorld = true;
        b.written = w;
    }

    // Returns whether any body is dynamic this step.
    bool syncDynamics() {
        for (std::uint64_t id : dirty)
            if (Entry* e = find(id)) {
                e->dirty = false;
                syncStatic(*e);
            }
        dirty.clear();
        for (auto& b : bodies) b->building.clear();
        for (Entry* e : withBody)
            if (!e->trigger) addPart(*e);
        bool anyDynamic = false;
        for (auto& owned : bodies) {
            Body& b = *owned;
            // A second body on one object would fight the first over its pose: only the first counts.
            if (!b.component->gameObject().activeInHierarchy() || b.node->ownBody != &b) {
                if (b.inWorld) dynamics.removeRigidBody(b.rigid.get());
                b.inWorld = false;
                b.built = false;  // back from inactive: starts from rest
                continue;
            }
            refresh(*b.node);
            std::sort(b.building.begin(), b.building.end(),
                      [](const Part& x, const Part& y) { return x.id < y.id; });
            bool kinematic = b.component->isKinematic();
            if (!b.inWorld || b.building != b.parts || b.dynamic == kinematic) rebuildBody(b, kinematic);
            const Pose& w = b.node->world;
            if (kinematic) {
                b.rigid->setWorldTransform(toBt(w.position, w.rotation));
            } else {
                anyDynamic = true;
                if (!(w == b.written)) {
                    // Game code moved the object: the body jumps there.
                    btTransform pose = toBt(w.position, w.rotation);
                    b.rigid->setWorldTransform(pose);
                    b.rigid->setInterpolationWorldTransform(pose);
                    b.written = w;
                }
            }
        }
        if (!anyDynamic) {
            // No simulation this step: keep kinematic bodies from building up a
            // velocity out of the poses they skipped.
            for (auto& b : bodies)
                if (b->inWorld) b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
        }
        retired.clear();
        retiredCompounds.clear();
        return anyDynamic;
    }

    void writeBack() {
        for (auto& b : bodies) {
            if (!b->inWorld || !b->dynamic) continue;
            const btTransform& t = b->rigid->getWorldTransform();
            GameObject& object = b->component->gameObject();
            object.setPosition(fromBt(t.getOrigin()));
            object.setRotation(fromBt(t.getRotation()));
        }
    }

    void rememberWritten() {
        for (auto& b : bodies) {
            if (!b->inWorld || !b->dynamic) continue;
            refresh(*b->node);
            b->written = b->node->world;
        }
    }

    // --- triggers ------------------------------------------------------------------

    bool touching(Entry& a, Entry& b) {
        btCollisionObjectWrapper wa(nullptr, a.queryObject.getCollisionShape(), &a.queryObject,
                                    a.queryObject.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wb(nullptr, b.queryObject.getCollisionShape(), &b.queryObject,
                                    b.queryObject.getWorldTransform(), -1, -1);
        btCollisionAlgorithm* algorithm = queryDispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!algorithm) return false;
        Probe probe(&wa, &wb);
        algorithm->processCollision(&wa, &wb, query.getDispatchInfo(), &probe);
        algorithm->~btCollisionAlgorithm();
        queryDispatcher.freeCollisionAlgorithm(algorithm);
        return probe.touching;
    }

    std::vector<PairKey> currentPairs() {
        std::vector<PairKey> out;
        std::vector<Entry*> around;
        Around callback;
        callback.out = &around;
        for (Entry* owned : withBody) {
            Entry& e = *owned;
            around.clear();
            const btBroadphaseProxy* proxy = e.queryObject.getBroadphaseHandle();
            queryBroadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, callback);
            for (Entry* o : around) {
                if (o == &e || o->body == e.body || !(e.trigger || o->trigger)) continue;
                if (o->body && o->id < e.id) continue;  // found from its side
                if (!touching(e, *o)) continue;
                out.push_back({std::min(e.id, o->id), std::max(e.id, o->id)});
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    // Pairs that exist now but not in the last step's list: Enter, and they
    // join the list so the step that follows judges them like the others.
    std::vector<Event> enterNewPairs() {
        std::vector<Event> events;
        for (const PairKey& k : currentPairs()) {
            if (std::binary_search(pairs.begin(), pairs.end(), k)) continue;
            events.push_back({k, TriggerPhase::Enter});
            enteredEarly.push_back(k);
        }
        if (!enteredEarly.empty()) {
            std::vector<PairKey> merged;
            std::merge(pairs.begin(), pairs.end(), enteredEarly.begin(), enteredEarly.end(), std::back_inserter(merged));
            pairs = std::move(merged);
        }
        return events;
    }

    std::vector<Event> updatePairs() {
        std::vector<PairKey> now = currentPairs();
        std::vector<Event> events;
        auto dropped = [this](const PairKey& k) {
            Entry* a = find(k.a);
            Entry* b = find(k.b);
            return !a || !b || a->wentOff || b->wentOff || !a->live || !b->live;
        };
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < now.size()) {
            if (j == now.size() || (i < pairs.size() && pairs[i] < now[j])) {
                if (!dropped(pairs[i])) events.push_back({pairs[i], TriggerPhase::Exit});
                ++i;
            } else if (i == pairs.size() || now[j] < pairs[i]) {
                events.push_back({now[j], TriggerPhase::Enter});
                ++j;
            } else {
                bool early = std::binary_search(enteredEarly.begin(), enteredEarly.end(), now[j]);
                if (dropped(now[j]))
                    events.push_back({now[j], TriggerPhase::Enter});
                else if (!early)  // entered before this step's hooks: no Stay on top
                    events.push_back({now[j], TriggerPhase::Stay});
                ++i;
                ++j;
            }
        }
        enteredEarly.clear();
        for (std::uint64_t id : wentOff)
            if (Entry* e = find(id)) e->wentOff = false;
        wentOff.clear();
        pairs = std::move(now);
        return events;
    }

    void dropPair(const PairKey& key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
        if (it != pairs.end() && *it == key) pairs.erase(it);
    }

    void dispatch(Scene& scene, const std::vector<Event>& events) {
        for (const Event& ev : events) {
            for (int side = 0; side < 2; ++side) {
                // Looked up again each time: a handler may have removed either.
                Entry* a = find(ev.key.a);
                Entry* b = find(ev.key.b);
                if (!a || !b || !a->isLive() || !b->isLive()) {
                    dropPair(ev.key);
                    break;
                }
                if (side == 0)
                    scene.dispatchTrigger(*a->collider, *b->collider, ev.phase);
                else
                    scene.dispatchTrigger(*b->collider, *a->collider, ev.phase);
            }
        }
    }

    // --- rays ------------------------------------------------------------------------

    // Distance along the unit `direction` to the collider's surface; none when
    // it is missed or holds the origin.
    static std::optional<float> intersect(const Entry& e, Vec3 origin, Vec3 direction) {
        if (e.sphere) {
            Vec3 oc = origin - e.worldCenter;
            float c = Vec3::dot(oc, oc) - e.worldRadius * e.worldRadius;
            if (c <= 0) return std::nullopt;
            float b = Vec3::dot(oc, direction);
            float disc = b * b - c;
            if (disc < 0 || b > 0) return std::nullopt;
            return -b - std::sqrt(disc);
        }
        Quat inverse = e.worldRotation.inverse();
        Vec3 o = inverse * (origin - e.worldCenter);
        Vec3 d = inverse * direction;
        const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z};
        const float ha[3] = {e.halfExtents.x, e.halfExtents.y, e.halfExtents.z};
        if (std::fabs(o.x) <= ha[0] && std::fabs(o.y) <= ha[1] && std::fabs(o.z) <= ha[2]) return std::nullopt;
        float near = 0, far = std::numeric_limits<float>::infinity();
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(da[i]) < 1e-12f) {
                if (std::fabs(oa[i]) > ha[i]) return std::nullopt;
                continue;
            }
            float t1 = (-ha[i] - oa[i]) / da[i];
            float t2 = (ha[i] - oa[i]) / da[i];
            if (t1 > t2) std::swap(t1, t2);
            near = std::max(near, t1);
            far = std::min(far, t2);
            if (near > far) return std::nullopt;
        }
        return near;
    }

    std::optional<RayHit> cast(Vec3 origin, Vec3 direction, float reach) {
        Vec3 d = direction.normalized();
        if (d == Vec3{} || !(reach >= 0)) return std::nullopt;
        syncColliders();
        Ray ray;
        ray.origin = origin;
        ray.direction = d;
        ray.reach = reach;
        btVector3 dir = toBt(d);
        ray.m_rayDirectionInverse.setValue(dir.x() == 0 ? BT_LARGE_FLOAT : 1 / dir.x(),
                                           dir.y() == 0 ? BT_LARGE_FLOAT : 1 / dir.y(),
                                           dir.z() == 0 ? BT_LARGE_FLOAT : 1 / dir.z());
        ray.m_signs[0] = ray.m_rayDirectionInverse.x() < 0;
        ray.m_signs[1] = ray.m_rayDirectionInverse.y() < 0;
        ray.m_signs[2] = ray.m_rayDirectionInverse.z() < 0;
        ray.m_lambda_max = reach;
        queryBroadphase.rayTest(toBt(origin), toBt(origin + d * reach), ray);
        if (!ray.hit) return std::nullopt;
        return RayHit{ray.best, ray.hit->collider};
    }

    // --- state -------------------------------------------------------------------------

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase dynamicsBroadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    btNullPairCache nullPairs;
    btCollisionDispatcher queryDispatcher;
    btDbvtBroadphase queryBroadphase;
    btCollisionWorld query;

    std::unordered_map<GameObject*, std::unique_ptr<Node>> nodes;
    std::vector<std::unique_ptr<Entry>> entries;  // by registration number
    // The same order, the pointers the sync pass follows, side by side.
    struct Hot {
        Entry* entry;
        const Collider* collider;
        const GameObject* object;
        const Node* node;
    };
    std::vector<Hot> hot;
    std::vector<std::unique_ptr<Body>> bodies;    // in registration order
    std::vector<PairKey> pairs;                   // sorted
    std::vector<PairKey> enteredEarly;            // sorted: entered before this step's hooks
    std::vector<Entry*> withBody;                 // live colliders with a body, as of the last sync
    std::vector<std::uint64_t> dirty;             // entries whose dynamics role or shape may have changed
    std::vector<std::uint64_t> wentOff;           // entries seen off since the last pair update
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // freed once no compound refers to them
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
    std::uint64_t nextId = 1;
    std::uint32_t pass = 0;
    std::size_t removedCount = 0;  // entries marked removed, not yet compacted
};

BulletPhysics::BulletPhysics() : impl_(std::make_unique<Impl>()) {}

BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::addCollider(Collider& collider) {
    if (collider.backendData) return;
    auto e = std::make_unique<Impl::Entry>();
    e->collider = &collider;
    e->box = dynamic_cast<BoxCollider*>(&collider);
    e->sphere = dynamic_cast<SphereCollider*>(&collider);
    e->id = impl_->nextId++;
    e->node = impl_->acquire(&collider.gameObject());
    e->queryObject.setUserPointer(e.get());
    e->queryObject.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    collider.backendData = e.get();
    impl_->hot.push_back({e.get(), &collider, &collider.gameObject(), e->node});
    impl_->entries.push_back(std::move(e));
}

void BulletPhysics::removeCollider(Collider& collider) {
    auto* e = static_cast<Impl::Entry*>(collider.backendData);
    if (!e) return;
    collider.backendData = nullptr;
    if (e->inQuery) impl_->query.removeCollisionObject(&e->queryObject);
    if (e->inDynamics) impl_->dynamics.removeCollisionObject(e->staticObject.get());
    e->inQuery = e->inDynamics = false;
    // A body's compound may still point at the shape until its next rebuild.
    if (e->exactShape) impl_->retired.push_back(std::move(e->exactShape));
    impl_->release(e->node);
    e->node = nullptr;
    // The lists let go of it at the next sync (find() no longer sees it).
    e->removed = true;
    ++impl_->removedCount;
}

void BulletPhysics::addBody(RigidBody& body) {
    if (body.backendData) return;
    auto b = std::make_unique<Impl::Body>();
    b->component = &body;
    b->node = impl_->acquire(&body.gameObject());
    if (!b->node->ownBody) b->node->ownBody = b.get();
    impl_->bodiesChanged();
    body.backendData = b.get();
    impl_->bodies.push_back(std::move(b));
}

void BulletPhysics::removeBody(RigidBody& body) {
    auto* b = static_cast<Impl::Body*>(body.backendData);
    if (!b) return;
    body.backendData = nullptr;
    if (b->inWorld) impl_->dynamics.removeRigidBody(b->rigid.get());
    if (b->node->ownBody == b) {
        b->node->ownBody = nullptr;
        for (auto& other : impl_->bodies)
            if (other.get() != b && other->node == b->node) {
                b->node->ownBody = other.get();
                break;
            }
    }
    impl_->bodiesChanged();
    for (auto& e : impl_->entries)
        if (e->body == b) e->body = nullptr;
    std::erase_if(impl_->withBody, [](const Impl::Entry* e) { return !e->body; });
    impl_->release(b->node);
    if (b->shape) impl_->retiredCompounds.push_back(std::move(b->shape));
    std::erase_if(impl_->bodies, [b](const std::unique_ptr<Impl::Body>& x) { return x.get() == b; });
}

void BulletPhysics::kinematicChanged(RigidBody&) {
    // The next step compares each body's flag with its mode in Bullet and
    // switches it there, from the object's pose at that moment.
}

void BulletPhysics::enterNewPairs(Scene& scene) {
    Impl& w = *impl_;
    w.syncColliders();
    w.dispatch(scene, w.enterNewPairs());
}

void BulletPhysics::step(Scene& scene, float dt) {
    Impl& w = *impl_;
    w.syncColliders();
    if (w.syncDynamics()) {
        w.dynamics.stepSimulation(dt, 0);
        w.writeBack();
        w.syncColliders();
        w.rememberWritten();
    }
    w.dispatch(scene, w.updatePairs());
}

bool BulletPhysics::raycast(Vec3 origin, Vec3 direction, float length) {
    return impl_->cast(origin, direction, length).has_value();
}

std::optional<RayHit> BulletPhysics::raycast(Vec3 origin, Vec3 direction) {
    return impl_->cast(origin, direction, kRayReach);
}

std::size_t BulletPhysics::contactPairs() const {
    return static_cast<std::size_t>(std::count_if(impl_->pairs.begin(), impl_->pairs.end(), [this](const auto& k) {
        return impl_->find(k.a) && impl_->find(k.b);
    }));
}

Vec3 BulletPhysics::velocity(const RigidBody& body) const {
    auto* b = static_cast<const Impl::Body*>(body.backendData);
    if (!b || !b->inWorld || !b->dynamic) return {};
    return fromBt(b->rigid->getLinearVelocity());
}

}  // namespace tumble
