/*
 * Ties collider and body components to the scene's physics service and holds the shape geometry
 * that needs no service. A component registers in awake() and leaves in onDestroy(), and
 * `registered_` gates the change notices sent in between. Without a service nothing registers, and
 * the static raycasts report no hit. WorldShape turns a local shape and a pose into world space,
 * where rayDistance() tests it.
 */
#include "runtime/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "runtime/game_object.h"
#include "runtime/scene.h"

namespace tumble {

namespace {
// Registration numbers, unique for the run.
std::uint64_t lastRegistration = 0;
}  // namespace

const TypeInfo& Collider::typeInfo() {
    static const TypeInfo info = describeCollider<Collider>("Collider");
    return info;
}

const TypeInfo& BoxCollider::typeInfo() {
    static const TypeInfo info = describeCollider<BoxCollider>("BoxCollider").field("size", &BoxCollider::size);
    return info;
}

const TypeInfo& SphereCollider::typeInfo() {
    static const TypeInfo info =
        describeCollider<SphereCollider>("SphereCollider").field("radius", &SphereCollider::radius);
    return info;
}

void Collider::awake() {
    if (registered_) return;
    if (auto* physics = scene().services().physics) {
        // Numbered before the service sees the collider. Counting starts at 1 and never restarts
        // for a new scene.
        registration_ = ++lastRegistration;
        registered_ = true;
        // Each registration adds one part and onDestroy() takes it off, so the count stays
        // balanced only if both keep to `registered_`.
        ++gameObject().physicsParts_;
        physics->addCollider(*this);
    }
}

void Collider::onDestroy() {
    if (!registered_) return;
    // Contacts go first, while the collider is still known to the service.
    scene().contacts().drop(*this);
    scene().services().physics->removeCollider(*this);
    --gameObject().physicsParts_;
    registered_ = false;
}

void Collider::flagsChanged() {
    if (!registered_) return;
    // A collider that is switched off stays registered but must not keep its contacts.
    if (!live()) scene().contacts().drop(*this);
    scene().services().physics->colliderChanged(*this);
}

void Collider::shapeChanged() {
    if (registered_) scene().services().physics->colliderChanged(*this);
}

bool Collider::live() const { return enabled() && gameObject().activeInHierarchy(); }

RigidBody* Collider::attachedBody() const { return gameObject().getComponentInParent<RigidBody>(); }

const TypeInfo& RigidBody::typeInfo() {
    static const TypeInfo info = [] {
        TypeInfo t = TypeInfo::describe<RigidBody>("RigidBody");
        FieldInfo f;
        f.name = "isKinematic";
        f.kind = FieldKind::Bool;
        f.get = [](const Component& c) -> Value { return static_cast<const RigidBody&>(c).isKinematic(); };
        // Goes through setKinematic() instead of writing the field, so the service hears of the
        // change. A value that is not a bool is refused with false.
        f.set = [](Component& c, const Value& v) {
            auto* b = std::get_if<bool>(&v);
            if (!b) return false;
            static_cast<RigidBody&>(c).setKinematic(*b);
            return true;
        };
        t.fields.push_back(std::move(f));
        return t;
    }();
    return info;
}

void RigidBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    // Before registration the flag is only stored.
    if (registered_) scene().services().physics->kinematicChanged(*this);
}

void RigidBody::awake() {
    if (registered_) return;
    if (auto* physics = scene().services().physics) {
        registered_ = true;
        ++gameObject().physicsParts_;
        physics->addBody(*this);
    }
}

void RigidBody::onDestroy() {
    if (!registered_) return;
    scene().services().physics->removeBody(*this);
    --gameObject().physicsParts_;
    registered_ = false;
}

// The offset keeps the sign of the scale, so a negative scale mirrors it, while extents and radius
// use absolute values. With scale (2, 1, 1), a box of size (1, 1, 1) gets half extents (1, 0.5,
// 0.5), and a sphere of radius 0.5 gets radius 1, from the largest axis.
WorldShape WorldShape::of(Vec3 center, Vec3 size, float radius, bool sphere, const GameObject::Pose& pose) {
    const auto absolute = [](Vec3 v) { return Vec3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; };
    WorldShape out;
    out.center = pose.position + pose.rotation * Vec3::scale(pose.scale, center);
    out.rotation = pose.rotation;
    out.sphere = sphere;
    Vec3 s = absolute(pose.scale);
    if (sphere)
        out.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
    else
        out.halfExtents = absolute(Vec3::scale(size, s)) * 0.5f;
    return out;
}

// Gives the distance to the entry point, or nothing for a miss or an origin inside or on the
// shape. `direction` must have unit length, as the sphere's formula leaves out its square.
std::optional<float> WorldShape::rayDistance(Vec3 origin, Vec3 direction) const {
    if (sphere) {
        Vec3 oc = origin - center;
        float c = Vec3::dot(oc, oc) - radius * radius;
        if (c <= 0) return std::nullopt;
        float b = Vec3::dot(oc, direction);
        float disc = b * b - c;
        // A positive b means the ray points away from the centre. From 5 units off, straight at a
        // sphere of radius 1: c = 24, b = -5, disc = 1, distance 4.
        if (disc < 0 || b > 0) return std::nullopt;
        return -b - std::sqrt(disc);
    }
    // Slabs in the box's own frame.
    Quat inverse = rotation.inverse();
    Vec3 o = inverse * (origin - center);
    Vec3 d = inverse * direction;
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z};
    const float ha[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    if (std::fabs(o.x) <= ha[0] && std::fabs(o.y) <= ha[1] && std::fabs(o.z) <= ha[2]) return std::nullopt;
    // Starting at 0 rules out boxes behind the origin: their `far` is negative, so `near` exceeds
    // it.
    float near = 0, far = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by almost zero. It misses if it runs
        // outside them; otherwise this axis sets no limit.
        if (std::fabs(da[i]) < 1e-12f) {
            if (std::fabs(oa[i]) > ha[i]) return std::nullopt;
            continue;
        }
        float t1 = (-ha[i] - oa[i]) / da[i];
        float t2 = (ha[i] - oa[i]) / da[i];
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box only while it is within all three slabs, so the latest entry
        // and the earliest exit count. Slabs entered at 4 and 2 and left at 6 and 5 give 4 to 5, a
        // hit at 4.
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) return std::nullopt;
    }
    return near;
}

bool Physics::raycast(Scene& scene, Vec3 origin, Vec3 direction, float length) {
    auto* physics = scene.services().physics;
    return physics && physics->raycast(origin, direction, length);
}

std::optional<RayHit> Physics::raycast(Scene& scene, Vec3 origin, Vec3 direction) {
    auto* physics = scene.services().physics;
    if (!physics) return std::nullopt;
    return physics->raycast(origin, direction);
}

}  // namespace tumble
