#include "runtime/physics.h"

#include "runtime/game_object.h"
#include "runtime/scene.h"

namespace tumble {

const TypeInfo& Collider::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Collider>("Collider")
                                     .field("isTrigger", &Collider::isTrigger)
                                     .field("center", &Collider::center);
    return info;
}

const TypeInfo& BoxCollider::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<BoxCollider>("BoxCollider")
                                     .field("isTrigger", &BoxCollider::isTrigger)
                                     .field("center", &BoxCollider::center)
                                     .field("size", &BoxCollider::size);
    return info;
}

const TypeInfo& SphereCollider::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<SphereCollider>("SphereCollider")
                                     .field("isTrigger", &SphereCollider::isTrigger)
                                     .field("center", &SphereCollider::center)
                                     .field("radius", &SphereCollider::radius);
    return info;
}

void Collider::awake() {
    if (auto* physics = scene().services().physics) {
        physics->addCollider(*this);
        registered_ = true;
    }
}

void Collider::onDestroy() {
    if (registered_) scene().services().physics->removeCollider(*this);
    registered_ = false;
}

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
    if (auto* physics = scene().services().physics) {
        physics->addBody(*this);
        registered_ = true;
    }
}

void RigidBody::onDestroy() {
    if (registered_) scene().services().physics->removeBody(*this);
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
