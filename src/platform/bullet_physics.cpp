// The bookkeeper's backend on Bullet (runtime/physics_bookkeeper.h decides
// what changed, which body a collider belongs to, which pairs count and
// which ray hit is nearest; this file only does what needs Bullet).
//
// Two Bullet worlds share one collision configuration:
//
//  - the dynamics world holds what pushes back: every solid (non-trigger)
//    collider without a body as a static object, and one btRigidBody per
//    body whose compound shape gathers its solid colliders. Triggers never
//    take part, so a falling body drops through a trigger volume instead of
//    landing on it. The bookkeeper brings it up to date and steps it only
//    while some body is dynamic.
//
//  - the query world holds one object per live collider (triggers included),
//    each inflated by half of kTouchSlack. It is never stepped; its broadphase
//    (with a null pair cache) finds candidates for overlaps and rays, and
//    Bullet's contact algorithms (box-box, sphere, GJK) decide an overlap;
//    because the shapes are inflated, faces that touch, or nearly touch,
//    overlap deterministically. Ray distances are the bookkeeper's, exact.
//
//    Its tree holds what stands still; a collider placed again after it was
//    first placed (it moved, or was resized) leaves the tree for a short list
//    of movers whose bounds are checked one by one, so a block rolling over a
//    board costs no tree update a step. The list keeps the kMaxMovers most
//    recently moved; the one moved longest ago goes back into the tree. After
//    many insertions (a level's tiles) the tree is rebalanced at the next
//    query. Candidates are a set: none of this changes an answer.

#include "platform/bullet_physics.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace tumble {

namespace {

constexpr float kGravity = -9.81f;
constexpr float kBodyMass = 1.0f;
constexpr int kSolverIterations = 30;
// Bullet dislikes shapes with a zero extent; a flat collider keeps a sliver.
constexpr float kMinExtent = 1e-4f;
// Movers checked one by one: a block, a few cubes, tiles that rise in.
constexpr std::size_t kMaxMovers = 32;
// Insertions since the last rebalance that make the tree worth rebalancing:
// at least this many, and at least half the tree.
constexpr std::size_t kRebalanceAfter = 64;

using Handle = PhysicsBackend::Handle;
using Placement = PhysicsBackend::Placement;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalized(); }
btTransform toBt(Vec3 position, Quat rotation) { return btTransform(toBt(rotation), toBt(position)); }
btTransform toBt(Placement at) { return toBt(at.position, at.rotation); }

void stopMotion(btRigidBody& rigid) {
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rigid.clearForces();
}

// One collider: its exact shape (static object, compounds) and its inflated
// query shape, whose object names the collider for candidates. A body's
// compound holds the exact shapes it was built from, so a shape replaced or
// a collider removed lives on until that compound is built anew, and no
// longer.
struct Shape {
    std::shared_ptr<btCollisionShape> exact;
    std::unique_ptr<btCollisionShape> query;
    btCollisionObject queryObject;
    std::unique_ptr<btCollisionObject> staticObject;
    // Where its query shape is: in the query tree (queryObject has a
    // broadphase handle), on the movers list, or nowhere.
    bool mover = false;
    std::size_t moverSlot = 0;
    std::uint64_t movedAt = 0;  // placement count when it last moved
    btVector3 low, high;        // its bounds, while a mover
};

struct Body {
    std::unique_ptr<btCompoundShape> shape;
    std::vector<std::shared_ptr<btCollisionShape>> parts;  // the exact shapes `shape` points at
    std::unique_ptr<btRigidBody> rigid;
};

Shape& shapeOf(Handle h) { return *static_cast<Shape*>(h); }
Body& bodyOf(Handle h) { return *static_cast<Body*>(h); }
Collider* colliderOf(const btBroadphaseProxy* proxy) {
    return static_cast<Collider*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

// Collects query-world candidates around a collider.
struct Around : btBroadphaseAabbCallback {
    std::vector<Collider*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(colliderOf(proxy));
        return true;
    }
};

struct Along : btBroadphaseRayCallback {
    std::vector<Collider*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(colliderOf(proxy));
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

class BulletBackend final : public PhysicsBackend {
public:
    BulletBackend()
        : configuration_(poolSizes()),
          dispatcher_(&configuration_),
          dynamics_(&dispatcher_, &dynamicsBroadphase_, &solver_, &configuration_),
          queryDispatcher_(&configuration_),
          queryBroadphase_(&nullPairs_),
          query_(&queryDispatcher_, &queryBroadphase_, &configuration_) {
        dynamics_.setGravity(btVector3(0, kGravity, 0));
        // Bullet's default of 10 leaves an upright 1 x 2 x 1 box rocking and
        // creeping on the box it stands on at our 0.02 s step; 30 lets it settle still.
        dynamics_.getSolverInfo().m_numIterations = kSolverIterations;
        // Static objects sleep; only what moves needs its bounds refreshed.
        dynamics_.setForceUpdateAllAabbs(false);
        query_.setForceUpdateAllAabbs(false);
        // The query broadphase only answers questions; it never collects pairs.
        queryBroadphase_.m_deferedcollide = true;
    }

    Handle addCollider(Collider& collider) override {
        auto* s = new Shape;
        s->queryObject.setUserPointer(&collider);
        s->queryObject.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        return s;
    }

    void removeCollider(Handle h) override {
        Shape& s = shapeOf(h);
        removeQuery(h);
        removeStatic(h);
        delete &s;
    }

    void placeQuery(Handle h, const WorldShape& shape, bool resized) override {
        Shape& s = shapeOf(h);
        if (resized) {
            constexpr float inflate = BulletPhysics::kTouchSlack / 2;
            if (shape.sphere) {
                s.exact = std::make_shared<btSphereShape>(std::max(shape.radius, kMinExtent));
                s.query = std::make_unique<btSphereShape>(std::max(shape.radius, kMinExtent) + inflate);
            } else {
                Vec3 half = shape.halfExtents;
                btVector3 exact(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent));
                s.exact = std::make_shared<btBoxShape>(exact);
                s.query = std::make_unique<btBoxShape>(exact + btVector3(inflate, inflate, inflate));
            }
            s.queryObject.setCollisionShape(s.query.get());
            if (s.staticObject) s.staticObject->setCollisionShape(s.exact.get());
        }
        s.queryObject.setWorldTransform(toBt(shape.center, shape.rotation));
        ++placements_;
        if (s.mover) {
            moved(s);
        } else if (s.queryObject.getBroadphaseHandle()) {
            // Placed before: it moves, so it leaves the tree.
            query_.removeCollisionObject(&s.queryObject);
            becomeMover(s);
        } else {
            insertStill(s);
        }
    }

    void removeQuery(Handle h) override {
        Shape& s = shapeOf(h);
        if (s.queryObject.getBroadphaseHandle()) query_.removeCollisionObject(&s.queryObject);
        if (s.mover) leaveMovers(s);
    }

    bool touching(Handle a, Handle b) override {
        btCollisionObject& qa = shapeOf(a).queryObject;
        btCollisionObject& qb = shapeOf(b).queryObject;
        btCollisionObjectWrapper wa(nullptr, qa.getCollisionShape(), &qa, qa.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wb(nullptr, qb.getCollisionShape(), &qb, qb.getWorldTransform(), -1, -1);
        btCollisionAlgorithm* algorithm = queryDispatcher_.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!algorithm) return false;
        Probe probe(&wa, &wb);
        algorithm->processCollision(&wa, &wb, query_.getDispatchInfo(), &probe);
        algorithm->~btCollisionAlgorithm();
        queryDispatcher_.freeCollisionAlgorithm(algorithm);
        return probe.touching;
    }

    void around(Handle h, std::vector<Collider*>& out) override {
        Shape& s = shapeOf(h);
        btVector3 low = s.low, high = s.high;
        if (const btBroadphaseProxy* proxy = s.queryObject.getBroadphaseHandle()) {
            low = proxy->m_aabbMin;
            high = proxy->m_aabbMax;
        }
        rebalanceIfDue();
        Around callback;
        callback.out = &out;
        queryBroadphase_.aabbTest(low, high, callback);
        for (const Shape* m : movers_)
            if (TestAabbAgainstAabb2(low, high, m->low, m->high))
                out.push_back(static_cast<Collider*>(m->queryObject.getUserPointer()));
    }

    void alongRay(Vec3 origin, Vec3 direction, float reach, std::vector<Collider*>& out) override {
        Along ray;
        ray.out = &out;
        btVector3 d = toBt(direction);
        ray.m_rayDirectionInverse.setValue(d.x() == 0 ? BT_LARGE_FLOAT : 1 / d.x(), d.y() == 0 ? BT_LARGE_FLOAT : 1 / d.y(),
                                           d.z() == 0 ? BT_LARGE_FLOAT : 1 / d.z());
        ray.m_signs[0] = ray.m_rayDirectionInverse.x() < 0;
        ray.m_signs[1] = ray.m_rayDirectionInverse.y() < 0;
        ray.m_signs[2] = ray.m_rayDirectionInverse.z() < 0;
        ray.m_lambda_max = reach;
        rebalanceIfDue();
        queryBroadphase_.rayTest(toBt(origin), toBt(origin + direction * reach), ray);
        // The movers are few: all of them are candidates.
        for (const Shape* m : movers_) out.push_back(static_cast<Collider*>(m->queryObject.getUserPointer()));
    }

    void placeStatic(Handle h, const WorldShape& shape) override {
        Shape& s = shapeOf(h);
        if (!s.staticObject) {
            s.staticObject = std::make_unique<btCollisionObject>();
            s.staticObject->setCollisionShape(s.exact.get());
        }
        s.staticObject->setWorldTransform(toBt(shape.center, shape.rotation));
        if (s.staticObject->getBroadphaseHandle()) {
            dynamics_.updateSingleAabb(s.staticObject.get());
        } else {
            dynamics_.addCollisionObject(s.staticObject.get(), btBroadphaseProxy::StaticFilter,
                                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // Sleeping static objects keep their bounds until we move them.
            s.staticObject->forceActivationState(ISLAND_SLEEPING);
        }
    }

    void removeStatic(Handle h) override {
        Shape& s = shapeOf(h);
        if (s.staticObject && s.staticObject->getBroadphaseHandle()) dynamics_.removeCollisionObject(s.staticObject.get());
    }

    Handle addBody() override { return new Body; }

    void removeBody(Handle h) override {
        takeOutBody(h);
        delete &bodyOf(h);
    }

    void buildBody(Handle h, const std::vector<Part>& parts, bool kinematic, Placement pose, bool fromRest) override {
        Body& b = bodyOf(h);
        takeOutBody(h);
        auto shape = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
        b.parts.clear();
        for (const Part& part : parts) {
            b.parts.push_back(shapeOf(part.collider).exact);
            shape->addChildShape(toBt(part.at), b.parts.back().get());
        }
        if (!b.rigid) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
            b.rigid = std::make_unique<btRigidBody>(info);
        }
        // Out of the world, the body no longer needs its old compound.
        b.rigid->setCollisionShape(shape.get());
        b.shape = std::move(shape);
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
        b.rigid->setWorldTransform(toBt(pose));
        b.rigid->setInterpolationWorldTransform(toBt(pose));
        if (fromRest) stopMotion(*b.rigid);
        if (parts.empty()) {
            dynamics_.addRigidBody(b.rigid.get(), 0, 0);  // nothing to collide with: it only falls
        } else if (kinematic) {
            dynamics_.addRigidBody(b.rigid.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
            dynamics_.addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        if (!kinematic) b.rigid->setGravity(btVector3(0, kGravity, 0));
    }

    void takeOutBody(Handle h) override {
        Body& b = bodyOf(h);
        if (b.rigid && b.rigid->isInWorld()) dynamics_.removeRigidBody(b.rigid.get());
    }

    void moveBody(Handle h, Placement pose, bool jump) override {
        btRigidBody& rigid = *bodyOf(h).rigid;
        rigid.setWorldTransform(toBt(pose));
        if (jump) rigid.setInterpolationWorldTransform(toBt(pose));
    }

    void stopBody(Handle h) override { stopMotion(*bodyOf(h).rigid); }

    void step(float dt) override {
        dynamics_.stepSimulation(dt, 0);
    }

    Placement bodyPose(Handle h) override {
        const btTransform& t = bodyOf(h).rigid->getWorldTransform();
        return {fromBt(t.getOrigin()), fromBt(t.getRotation())};
    }

    Vec3 bodyVelocity(Handle h) override { return fromBt(bodyOf(h).rigid->getLinearVelocity()); }

private:
    void insertStill(Shape& s) {
        query_.addCollisionObject(&s.queryObject);
        ++insertedSinceRebalance_;
    }

    void moved(Shape& s) {
        s.movedAt = placements_;
        s.queryObject.getCollisionShape()->getAabb(s.queryObject.getWorldTransform(), s.low, s.high);
        // The same margin as the tree's bounds.
        btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        s.low -= margin;
        s.high += margin;
    }

    void becomeMover(Shape& s) {
        if (movers_.size() == kMaxMovers) {
            Shape* oldest = *std::min_element(movers_.begin(), movers_.end(),
                                              [](const Shape* a, const Shape* b) { return a->movedAt < b->movedAt; });
            leaveMovers(*oldest);
            insertStill(*oldest);
        }
        s.mover = true;
        s.moverSlot = movers_.size();
        movers_.push_back(&s);
        moved(s);
    }

    void leaveMovers(Shape& s) {
        Shape* last = movers_.back();
        movers_[s.moverSlot] = last;
        last->moverSlot = s.moverSlot;
        movers_.pop_back();
        s.mover = false;
    }

    void rebalanceIfDue() {
        if (insertedSinceRebalance_ < kRebalanceAfter ||
            insertedSinceRebalance_ * 2 < static_cast<std::size_t>(query_.getNumCollisionObjects()))
            return;
        // As many passes as insertions, each taking one leaf out and putting it
        // back from the root: a board inserted row by row leaves a lopsided
        // tree, and this costs a fraction of a top-down rebuild.
        queryBroadphase_.m_sets[0].optimizeIncremental(static_cast<int>(insertedSinceRebalance_));
        insertedSinceRebalance_ = 0;
    }

    // Bullet's default pools hold 4096 contact manifolds and as many contact
    // algorithms, several megabytes that it writes through as the world is
    // made: a good part of a level's start. A board has a handful of bodies
    // touching at once; past the pools Bullet takes each from the heap, so
    // a busy world still plays the same.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 64;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
        return info;
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase dynamicsBroadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld dynamics_;
    btNullPairCache nullPairs_;
    btCollisionDispatcher queryDispatcher_;
    btDbvtBroadphase queryBroadphase_;
    btCollisionWorld query_;
    std::vector<Shape*> movers_;
    std::uint64_t placements_ = 0;
    std::size_t insertedSinceRebalance_ = 0;
};

}  // namespace

BulletPhysics::BulletPhysics() : PhysicsBookkeeper(std::make_unique<BulletBackend>()) {}

}  // namespace tumble
