// Physics on Bullet. It answers three questions: which collider pairs
// overlap now, where the dynamic bodies went in a step, and what a ray hits.
// What an overlap means (Enter, Stay, Exit) is runtime/contacts.h's business.
//
// Two Bullet worlds share one collision configuration:
//
//  - the dynamics world holds what pushes back: every solid (non-trigger)
//    collider without a body as a static object, and one btRigidBody per
//    RigidBody whose compound shape gathers the solid colliders on its object
//    and on descendants that have no nearer body. Triggers never take part,
//    so a falling block drops through a kill volume instead of landing on it.
//    It is brought up to date and stepped only while some body is dynamic:
//    kinematic bodies and static tiles have nothing to simulate.
//
//  - the query world holds one object per live collider (triggers included),
//    each inflated by half of kTouchSlack. It is never stepped; its broadphase
//    (with a null pair cache) finds candidates for overlaps and rays, and
//    Bullet's contact algorithms (box-box, sphere, GJK) decide an overlap;
//    because the shapes are inflated, faces that touch, or nearly touch,
//    overlap deterministically.
//
// Keeping up: the scene tells the world when a collider is switched on or
// off and when an object carrying one moves (its cached world pose went
// stale); such colliders wait on a list and are brought up to date before
// the next overlap query or ray. Shape fields (size, radius, centre, the
// trigger flag) are plain data, so the live colliders' fields are compared
// with what the world last saw at the same moment. A frame then costs what
// moved and what is live, not everything loaded.
//
// Rays use the query broadphase for candidates and the exact shapes
// (WorldShape::rayDistance), so distances are exact and a collider holding
// the origin (on its surface counts) is skipped.

#include "platform/bullet_physics.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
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

using Pose = GameObject::Pose;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }
btTransform toBt(Vec3 position, Quat rotation) { return btTransform(toBt(rotation), toBt(position)); }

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

}  // namespace

struct BulletPhysics::Impl {
    struct Body;

    struct Entry {
        Collider* collider = nullptr;
        BoxCollider* box = nullptr;
        SphereCollider* sphere = nullptr;
        std::uint64_t id = 0;  // the collider's registration number

        bool live = false;
        bool stale = true;       // on the list of entries to bring up to date
        bool dynamicsDirty = false;  // on the list the dynamics world must look at
        bool removed = false;    // its collider is gone; dropped from the lists at the next sync
        std::size_t liveSlot = 0;  // index in `live` while live
        Body* body = nullptr;
        Fields fields;  // as last seen
        std::uint64_t poseVersion = 0;

        WorldShape shape;  // exact, in world space
        std::uint64_t shapeVersion = 0;  // bumps when the shapes are rebuilt
        std::uint64_t geometry = 0;      // bumps when the world shape or pose changes

        std::unique_ptr<btCollisionShape> exactShape;  // dynamics
        std::unique_ptr<btCollisionShape> queryShape;  // inflated
        btCollisionObject queryObject;
        bool inQuery = false;

        std::unique_ptr<btCollisionObject> staticObject;
        bool inDynamics = false;
        std::uint64_t staticGeometry = 0;

        Fields read() const {
            return {collider->center, box ? box->size : Vec3{}, sphere ? sphere->radius : 0.0f, collider->isTrigger};
        }
    };

    // One compound child as the body last built it.
    struct Part {
        std::uint64_t id;
        Vec3 position;
        Quat rotation;
        std::uint64_t shapeVersion;
        friend bool operator==(const Part&, const Part&) = default;
    };

    struct Body {
        RigidBody* component = nullptr;
        std::unique_ptr<btCompoundShape> shape;
        std::unique_ptr<btRigidBody> rigid;
        std::vector<Part> parts;
        std::vector<Part> building;
        bool inWorld = false;
        bool dynamic = false;  // mode in Bullet
        bool built = false;
        // Switched kinematic or dynamic since the last sync (perhaps back
        // again): it starts the next step from rest.
        bool toRest = false;
        Pose written;  // the pose last written back to the object
    };

    static void stopMotion(btRigidBody& rigid) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rigid.clearForces();
    }

    // Collects query-world candidates around a collider.
    struct Around : btBroadphaseAabbCallback {
        std::vector<Entry*>* out = nullptr;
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
            std::optional<float> t = e->shape.rayDistance(origin, direction);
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
            if (e->inQuery) query.removeCollisionObject(&e->queryObject);
            if (e->inDynamics) dynamics.removeCollisionObject(e->staticObject.get());
            if (!e->removed) e->collider->backendData = nullptr;
        }
        for (auto& b : bodies) {
            if (b->inWorld) dynamics.removeRigidBody(b->rigid.get());
            b->component->backendData = nullptr;
        }
    }

    // --- colliders ---------------------------------------------------------------

    Entry* find(std::uint64_t id) const {
        auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
        return it != entries.end() && (*it)->id == id && !(*it)->removed ? it->get() : nullptr;
    }

    void markStale(Entry& e) {
        if (e.stale || e.removed) return;
        e.stale = true;
        stale.push_back(e.id);
    }

    void markDynamicsDirty(Entry& e) {
        if (e.dynamicsDirty) return;
        e.dynamicsDirty = true;
        dynamicsDirty.push_back(e.id);
    }

    void leaveLive(Entry& e) {
        if (!e.live) return;
        LiveSlot last = live.back();
        live[e.liveSlot] = last;
        last.entry->liveSlot = e.liveSlot;
        live.pop_back();
        e.live = false;
        withBodyChanged = true;
        ++changes;
    }

    void goOff(Entry& e) {
        if (e.inQuery) query.removeCollisionObject(&e.queryObject);
        e.inQuery = false;
        leaveLive(e);
        e.body = nullptr;
        markDynamicsDirty(e);
    }

    // Drops removed entries from the lists in one pass each: freeing a scene
    // of n colliders then costs n, not n squared.
    void compact() {
        if (!removedCount) return;
        std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->removed; });
        removedCount = 0;
    }

    void rebuildShapes(Entry& e) {
        if (e.exactShape) retired.push_back(std::move(e.exactShape));
        if (e.queryShape) retired.push_back(std::move(e.queryShape));
        constexpr float inflate = kTouchSlack / 2;
        if (e.sphere) {
            e.exactShape = std::make_unique<btSphereShape>(std::max(e.shape.radius, kMinExtent));
            e.queryShape = std::make_unique<btSphereShape>(std::max(e.shape.radius, kMinExtent) + inflate);
        } else {
            Vec3 h = e.shape.halfExtents;
            btVector3 exact(std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent));
            e.exactShape = std::make_unique<btBoxShape>(exact);
            e.queryShape = std::make_unique<btBoxShape>(exact + btVector3(inflate, inflate, inflate));
        }
        e.queryObject.setCollisionShape(e.queryShape.get());
        if (e.staticObject) e.staticObject->setCollisionShape(e.exactShape.get());
        ++e.shapeVersion;
    }

    // The body a collider belongs to: the first registered body on its
    // object, else on the nearest ancestor that has one.
    static Body* bodyOf(const GameObject& object) {
        const TypeInfo& bodyType = RigidBody::typeInfo();
        for (const GameObject* o = &object; o; o = o->parent())
            for (auto& c : o->components())
                if (&c->type() == &bodyType)
                    if (auto* data = static_cast<RigidBody*>(c.get())->backendData) return static_cast<Body*>(data);
        return nullptr;
    }

    // Brings one collider's live flag, body, pose and shape up to date in
    // the query world.
    void refresh(Entry& e) {
        const Collider& c = *e.collider;
        if (!c.live()) {
            if (e.live) goOff(e);
            return;
        }
        const GameObject& object = c.gameObject();
        const Pose& w = object.worldPose();
        Fields fields = e.read();
        Body* body = bodyOf(object);
        bool wasLive = e.live;
        if (!e.live) {
            e.live = true;
            e.liveSlot = live.size();
            live.push_back({&e, e.collider, e.box, e.sphere, fields});
            withBodyChanged = true;
        }
        if (body != e.body || !wasLive || fields.trigger != e.fields.trigger) {
            withBodyChanged |= body != e.body;
            e.body = body;
            markDynamicsDirty(e);
            ++changes;
        }
        live[e.liveSlot].seen = fields;
        if (wasLive && e.inQuery && e.poseVersion == object.poseVersion() && fields == e.fields) return;
        e.poseVersion = object.poseVersion();
        e.fields = fields;
        ++changes;

        WorldShape shape = WorldShape::of(fields.center, fields.size, fields.radius, e.sphere != nullptr, w);
        bool resized = !e.queryShape || !(shape.halfExtents == e.shape.halfExtents) || shape.radius != e.shape.radius;
        e.shape = shape;
        if (resized) rebuildShapes(e);
        e.queryObject.setWorldTransform(toBt(e.shape.center, e.shape.rotation));
        if (e.inQuery) {
            query.updateSingleAabb(&e.queryObject);
        } else {
            query.addCollisionObject(&e.queryObject);
            e.inQuery = true;
        }
        ++e.geometry;
        markDynamicsDirty(e);
    }

    // Everything the scene changed since the last sync, and the live
    // colliders' shape fields.
    void sync() {
        compact();
        if (bodiesChanged) {
            // A body came or went: every collider works out its body again.
            for (auto& e : entries) markStale(*e);
            bodiesChanged = false;
        }
        for (const LiveSlot& slot : live)
            if (slot.changed()) markStale(*slot.entry);
        // Index loop: refreshing never adds to the list, but keep it plain.
        for (std::size_t i = 0; i < stale.size(); ++i)
            if (Entry* e = find(stale[i])) {
                e->stale = false;
                refresh(*e);
            }
        stale.clear();
        if (withBodyChanged) {
            withBody.clear();
            for (const LiveSlot& slot : live)
                if (slot.entry->body) withBody.push_back(slot.entry);
            std::sort(withBody.begin(), withBody.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
            withBodyChanged = false;
        }
    }

    // --- dynamics ------------------------------------------------------------------

    void syncStatic(Entry& e) {
        // Only solid colliders without a body stand in the dynamics world on
        // their own; a body's solid colliders are parts of its compound.
        bool standsAlone = e.live && !e.fields.trigger && !e.body;
        if (!standsAlone) {
            if (e.inDynamics) dynamics.removeCollisionObject(e.staticObject.get());
            e.inDynamics = false;
            return;
        }
        if (!e.staticObject) {
            e.staticObject = std::make_unique<btCollisionObject>();
            e.staticObject->setCollisionShape(e.exactShape.get());
            e.staticObject->setUserPointer(&e);
        }
        if (e.inDynamics && e.staticGeometry == e.geometry) return;
        e.staticObject->setWorldTransform(toBt(e.shape.center, e.shape.rotation));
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

    static void addPart(Entry& e) {
        const Pose& b = e.body->component->gameObject().worldPose();
        Quat inverse = b.rotation.inverse();
        e.body->building.push_back(
            {e.id, inverse * (e.shape.center - b.position), inverse * e.shape.rotation, e.shapeVersion});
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
        const Pose& w = b.component->gameObject().worldPose();
        btTransform pose = toBt(w.position, w.rotation);
        b.rigid->setWorldTransform(pose);
        b.rigid->setInterpolationWorldTransform(pose);
        // Switching to dynamic falls from rest; to kinematic stops where it is.
        if (modeChanged) stopMotion(*b.rigid);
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

    // A body's own: the first registered one on its object (a second would
    // fight the first over the pose), on an active object.
    static bool counts(const Body& b) {
        const GameObject& o = b.component->gameObject();
        return o.activeInHierarchy() && bodyOf(o) == &b;
    }

    // Brings the dynamics world up to date when some body is dynamic;
    // returns whether one is (nothing to simulate otherwise).
    bool syncDynamics() {
        bool anyDynamic = false;
        for (auto& b : bodies)
            if (!b->component->isKinematic() && counts(*b)) anyDynamic = true;
        if (!anyDynamic) {
            // Nothing falls: the dynamics world waits. A body that stopped
            // falling (made kinematic or deactivated) leaves it, so it starts
            // afresh, from rest, when it falls again.
            for (auto& b : bodies)
                if (b->inWorld && (b->dynamic || !counts(*b))) {
                    dynamics.removeRigidBody(b->rigid.get());
                    b->inWorld = false;
                    b->built = false;
                    b->dynamic = false;
                }
            idle = true;
            return false;
        }
        sync();
        for (std::uint64_t id : dynamicsDirty)
            if (Entry* e = find(id)) {
                e->dynamicsDirty = false;
                syncStatic(*e);
            }
        dynamicsDirty.clear();
        for (auto& b : bodies) b->building.clear();
        for (Entry* e : withBody)
            if (!e->fields.trigger) addPart(*e);
        for (auto& owned : bodies) {
            Body& b = *owned;
            if (!counts(b)) {
                if (b.inWorld) dynamics.removeRigidBody(b.rigid.get());
                b.inWorld = false;
                b.built = false;  // back from inactive: starts from rest
                continue;
            }
            std::sort(b.building.begin(), b.building.end(),
                      [](const Part& x, const Part& y) { return x.id < y.id; });
            bool kinematic = b.component->isKinematic();
            if (!b.inWorld || b.building != b.parts || b.dynamic == kinematic) rebuildBody(b, kinematic);
            // Put back kinematic and broken loose again before this sync: the
            // mode looks unchanged, but the old fall's speed must not survive.
            if (std::exchange(b.toRest, false)) stopMotion(*b.rigid);
            const Pose& w = b.component->gameObject().worldPose();
            if (kinematic) {
                btTransform pose = toBt(w.position, w.rotation);
                b.rigid->setWorldTransform(pose);
                // Back from a wait, a kinematic body must not seem to have
                // moved all the way at once.
                if (idle) b.rigid->setInterpolationWorldTransform(pose);
            } else if (!(w == b.written)) {
                // Game code moved the object: the body jumps there.
                btTransform pose = toBt(w.position, w.rotation);
                b.rigid->setWorldTransform(pose);
                b.rigid->setInterpolationWorldTransform(pose);
                b.written = w;
            }
        }
        idle = false;
        retired.clear();
        retiredCompounds.clear();
        return true;
    }

    void writeBack() {
        for (auto& b : bodies) {
            if (!b->inWorld || !b->dynamic) continue;
            const btTransform& t = b->rigid->getWorldTransform();
            GameObject& object = b->component->gameObject();
            object.setPosition(fromBt(t.getOrigin()));
            object.setRotation(fromBt(t.getRotation()));
            b->written = object.worldPose();
        }
    }

    // --- overlaps ------------------------------------------------------------------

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

    void overlaps(std::vector<ColliderPair>& out) {
        sync();
        // Nothing moved, came or went since the last answer: the same answer.
        if (changes == answeredAt) {
            out = answer;
            return;
        }
        out.clear();
        // Every pair has a body on at least one side: ask the broadphase
        // around each collider that has one.
        Around callback;
        callback.out = &around;
        for (Entry* e : withBody) {
            around.clear();
            const btBroadphaseProxy* proxy = e->queryObject.getBroadphaseHandle();
            queryBroadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, callback);
            for (Entry* o : around) {
                if (o == e || o->body == e->body || !(e->fields.trigger || o->fields.trigger)) continue;
                if (o->body && o->id < e->id) continue;  // found from its side
                if (!touching(*e, *o)) continue;
                if (e->id < o->id)
                    out.push_back({e->collider, o->collider});
                else
                    out.push_back({o->collider, e->collider});
            }
        }
        std::sort(out.begin(), out.end(), [](const ColliderPair& x, const ColliderPair& y) {
            return x.first->registration() != y.first->registration()
                       ? x.first->registration() < y.first->registration()
                       : x.second->registration() < y.second->registration();
        });
        answer = out;
        answeredAt = changes;
    }

    // --- rays ------------------------------------------------------------------------

    std::optional<RayHit> cast(Vec3 origin, Vec3 direction, float reach) {
        Vec3 d = direction.normalized();
        if (d == Vec3{} || !(reach >= 0)) return std::nullopt;
        sync();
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

    std::vector<std::unique_ptr<Entry>> entries;  // by registration number
    std::vector<std::unique_ptr<Body>> bodies;    // in registration order
    // Live colliders, in no order, with the shape fields the world last saw:
    // the one list every sync reads, compact so that reading it is cheap.
    struct LiveSlot {
        Entry* entry;
        const Collider* collider;  // the same as entry->collider, one load nearer
        const BoxCollider* box;
        const SphereCollider* sphere;
        Fields seen;
        bool changed() const {
            Fields now{collider->center, box ? box->size : Vec3{}, sphere ? sphere->radius : 0.0f, collider->isTrigger};
            return !(now == seen);
        }
    };
    std::vector<LiveSlot> live;
    std::vector<Entry*> withBody;                 // live colliders with a body, by registration number
    std::vector<std::uint64_t> stale;             // entries to bring up to date at the next sync
    std::vector<std::uint64_t> dynamicsDirty;     // entries whose dynamics role or shape may have changed
    std::vector<Entry*> around;                   // scratch for overlap candidates
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // freed once no compound refers to them
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
    std::size_t removedCount = 0;  // entries marked removed, not yet compacted
    std::uint64_t changes = 1;     // bumps whenever the query world or the pairing rules' inputs change
    std::uint64_t answeredAt = 0;  // `changes` when `answer` was found
    std::vector<ColliderPair> answer;
    bool bodiesChanged = false;
    bool withBodyChanged = false;
    bool idle = true;  // the dynamics world was not stepped last time
};

BulletPhysics::BulletPhysics() : impl_(std::make_unique<Impl>()) {}

BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::addCollider(Collider& collider) {
    if (collider.backendData) return;
    auto e = std::make_unique<Impl::Entry>();
    e->collider = &collider;
    e->box = dynamic_cast<BoxCollider*>(&collider);
    e->sphere = dynamic_cast<SphereCollider*>(&collider);
    e->id = collider.registration();
    e->queryObject.setUserPointer(e.get());
    e->queryObject.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    collider.backendData = e.get();
    impl_->stale.push_back(e->id);
    // Registration numbers only grow: the list stays sorted.
    impl_->entries.push_back(std::move(e));
}

void BulletPhysics::removeCollider(Collider& collider) {
    auto* e = static_cast<Impl::Entry*>(collider.backendData);
    if (!e) return;
    collider.backendData = nullptr;
    if (e->inQuery) impl_->query.removeCollisionObject(&e->queryObject);
    if (e->inDynamics) impl_->dynamics.removeCollisionObject(e->staticObject.get());
    e->inQuery = e->inDynamics = false;
    impl_->leaveLive(*e);
    std::erase(impl_->withBody, e);
    // A body's compound may still point at the shape until its next rebuild.
    if (e->exactShape) impl_->retired.push_back(std::move(e->exactShape));
    // The entry list lets go of it at the next sync (find() no longer sees it).
    e->removed = true;
    ++impl_->removedCount;
}

void BulletPhysics::addBody(RigidBody& body) {
    if (body.backendData) return;
    auto b = std::make_unique<Impl::Body>();
    b->component = &body;
    body.backendData = b.get();
    impl_->bodies.push_back(std::move(b));
    impl_->bodiesChanged = true;
}

void BulletPhysics::removeBody(RigidBody& body) {
    auto* b = static_cast<Impl::Body*>(body.backendData);
    if (!b) return;
    body.backendData = nullptr;
    if (b->inWorld) impl_->dynamics.removeRigidBody(b->rigid.get());
    for (const Impl::LiveSlot& slot : impl_->live)
        if (slot.entry->body == b) slot.entry->body = nullptr;
    std::erase_if(impl_->withBody, [](const Impl::Entry* e) { return !e->body; });
    impl_->bodiesChanged = true;
    if (b->shape) impl_->retiredCompounds.push_back(std::move(b->shape));
    std::erase_if(impl_->bodies, [b](const std::unique_ptr<Impl::Body>& x) { return x.get() == b; });
}

void BulletPhysics::kinematicChanged(RigidBody& body) {
    // The next step compares each body's flag with its mode in Bullet and
    // switches it there, from the object's pose at that moment, from rest.
    if (auto* b = static_cast<Impl::Body*>(body.backendData)) b->toRest = true;
}

void BulletPhysics::colliderChanged(Collider& collider) {
    if (auto* e = static_cast<Impl::Entry*>(collider.backendData)) impl_->markStale(*e);
}

void BulletPhysics::objectMoved(GameObject& object) {
    for (auto& c : object.components())
        if (c->type().isCollider)
            if (auto* e = static_cast<Impl::Entry*>(static_cast<Collider*>(c.get())->backendData)) impl_->markStale(*e);
}

void BulletPhysics::step(float dt) {
    Impl& w = *impl_;
    if (!w.syncDynamics()) return;
    w.dynamics.stepSimulation(dt, 0);
    w.writeBack();
}

void BulletPhysics::overlaps(std::vector<ColliderPair>& out) { impl_->overlaps(out); }

bool BulletPhysics::raycast(Vec3 origin, Vec3 direction, float length) {
    return impl_->cast(origin, direction, length).has_value();
}

std::optional<RayHit> BulletPhysics::raycast(Vec3 origin, Vec3 direction) {
    return impl_->cast(origin, direction, kRayReach);
}

Vec3 BulletPhysics::velocity(const RigidBody& body) const {
    auto* b = static_cast<const Impl::Body*>(body.backendData);
    if (!b || !b->inWorld || !b->dynamic) return {};
    return fromBt(b->rigid->getLinearVelocity());
}

}  // namespace tumble
