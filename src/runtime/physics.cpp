#include "runtime/physics.h"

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
        registration_ = ++lastRegistration;
        registered_ = true;
        ++gameObject().physicsParts_;
        physics->addCollider(*this);
    }
}

void Collider::onDestroy() {
    if (!registered_) return;
    scene().contacts().drop(*this);
    scene().services().physics->removeCollider(*this);
    --gameObject().physicsParts_;
    registered_ = false;
}

void Collider::flagsChanged() {
    if (!registered_) return;
    if (!live()) scene().contacts().drop(*this);
    scene().services().physics->colliderChanged(*this);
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
