#pragma once
// Colliders and rigid bodies. They are components; the physics world
// (runtime/physics_bookkeeper.h, on Bullet in platform/) reads them. A collider places its shape from
// its object's world transform and scale; a collider on a child belongs to
// the nearest ancestor's body.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/component.h"
#include "runtime/game_object.h"
#include "runtime/math.h"
#include "runtime/services.h"

namespace tumble {

class Collider;
class RigidBody;

// A collider's shape field: it reads as its value, and assigning it tells
// the physics world, which so looks at the colliders whose shape changed
// instead of comparing every live one each step. Assign whole values (a
// Vec3 field's coordinates read through `->`).
template <class T> class ShapeField {
public:
    using WatchedValue = T;
    ShapeField(Collider& owner, T value) : owner_(&owner), value_(value) {}
    ShapeField(const ShapeField&) = delete;
    ShapeField& operator=(const ShapeField& other) { return *this = other.value_; }
    ShapeField& operator=(const T& value);
    operator const T&() const { return value_; }
    const T& value() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    Collider* owner_;
    T value_;
};

class Collider : public Component {
public:
    static const TypeInfo& typeInfo();

    ShapeField<bool> isTrigger{*this, false};
    ShapeField<Vec3> center{*this, {}};  // offset from the object's origin, in local units

    void awake() override;
    void onDestroy() override;
    // The body that carries this collider: on its object or the nearest ancestor.
    RigidBody* attachedBody() const;
    // Enabled and on an object active in the hierarchy: it takes part in
    // contacts and rays.
    bool live() const;
    // Order of registration with the physics (0 before): contacts are
    // delivered in this order.
    std::uint64_t registration() const { return registration_; }

    // Opaque slot for the physics world.
    void* backendData = nullptr;

protected:
    // The loader's fields of every collider, then the shape's own.
    template <class T> static TypeInfo::Builder<T> describeCollider(std::string name) {
        TypeInfo::Builder<T> b =
            TypeInfo::describe<T>(std::move(name)).field("isTrigger", &T::isTrigger).field("center", &T::center);
        b.info.isCollider = true;
        return b;
    }

private:
    template <class T> friend class ShapeField;
    void flagsChanged() override;
    // A shape field was assigned: the physics world looks at it again.
    void shapeChanged();
    std::uint64_t registration_ = 0;
    bool registered_ = false;
};

template <class T> ShapeField<T>& ShapeField<T>::operator=(const T& value) {
    value_ = value;
    owner_->shapeChanged();
    return *this;
}

class BoxCollider : public Collider {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    ShapeField<Vec3> size{*this, {1, 1, 1}};  // local units, before the object's scale
};

class SphereCollider : public Collider {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    ShapeField<float> radius{*this, 0.5f};  // local units; the largest scale axis applies
};

class RigidBody : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    // Kinematic bodies follow their transform; dynamic ones fall under gravity.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);

    void awake() override;
    void onDestroy() override;

    void* backendData = nullptr;

private:
    bool kinematic_ = true;
    bool registered_ = false;
};

// A collider's shape in world space: its centre, its turn, and its half
// extents (a box) or radius (a sphere). A backend places its own shapes from
// this, and rays measure against it exactly.
struct WorldShape {
    Vec3 center;
    Quat rotation;
    Vec3 halfExtents;  // boxes
    float radius = 0;  // spheres
    bool sphere = false;

    // The shape of a collider's fields (`size` for a box, `radius` for a
    // sphere, both in local units) on an object with this world pose: the
    // centre offset scales and turns with the object, a box's size scales
    // per axis, a sphere's radius by the largest scale axis.
    static WorldShape of(Vec3 center, Vec3 size, float radius, bool sphere, const GameObject::Pose& pose);
    // Distance along the unit `direction` to the surface; none when the ray
    // misses, or starts inside the shape (on its surface counts as inside).
    std::optional<float> rayDistance(Vec3 origin, Vec3 direction) const;
};

// Ray tests for game code, through the scene's physics service. Rays hit
// triggers too, skip a collider that holds the origin, and see the
// transforms of this moment. Without a physics service nothing is hit.
struct Physics {
    // True if a collider lies within `length` metres along `direction` (need not be unit length).
    static bool raycast(Scene& scene, Vec3 origin, Vec3 direction, float length);
    // The first collider along `direction`, with its distance.
    static std::optional<RayHit> raycast(Scene& scene, Vec3 origin, Vec3 direction);
};

}  // namespace tumble
