#pragma once
// A scene object: name, tag, active flag, parent and ordered children, a
// transform and its components. The scene owns objects; create them with
// Scene::createObject and end them with Scene::destroy.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Scene& scene() const { return *scene_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // Own flag and every ancestor's flag set, and not destroyed.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation awakes components on first activation; deactivation ends
    // the routines of this object and its descendants.
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }
    bool keptAcrossLoads() const;

    GameObject* parent() const { return parent_; }
    // Children in order, inactive ones included.
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents keeping the world pose; null makes it a root.
    void setParent(GameObject* parent);
    // Path from the scene root, names joined by '/'.
    std::string path() const;

    // Transform. Local values are relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    // The world transform, the one composition of the local ones up the
    // chain: position = parent position + parent rotation * (parent scale *
    // local position), rotation = parent rotation * local rotation, scale =
    // the product of the scales (rotation between levels ignored). Cached:
    // recomputed only after this object or an ancestor moved.
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        friend bool operator==(const Pose&, const Pose&) = default;
    };
    const Pose& worldPose() const;
    // Changes whenever the world pose may have changed: this object or an
    // ancestor moved, or the parent changed. Equal versions, equal poses.
    std::uint64_t poseVersion() const {
        worldPose();
        return poseVersion_;
    }

    Vec3 position() const { return worldPose().position; }
    void setPosition(Vec3 world);
    Quat rotation() const { return worldPose().rotation; }
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().toEuler(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    // Product of the scales up the chain (ignores rotation between levels).
    Vec3 lossyScale() const { return worldPose().scale; }
    // Turns the object about a world axis through a world point, as a rigid rotation.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    // Local direction to world direction (rotation only).
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    // Local point to world point (full transform).
    Vec3 transformPoint(Vec3 local) const;

    // Components in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* addComponent(const TypeInfo& type);
    template <class T> T* addComponent() { return static_cast<T*>(addComponent(T::typeInfo())); }

    // First component of exactly this type or a type derived from it.
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    // On this object, else the nearest ancestor that has one.
    template <class T> T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    // Calls operation `op` on every component of this object whose type has it.
    // Returns false when none has it.
    bool callOperation(std::string_view op);

private:
    friend class Collider;
    friend class RigidBody;
    friend class Scene;
    GameObject(Scene& scene, std::string name);
    void refreshActive(bool parentActive);
    // After the own flag or the parent changed: ends routines of what went
    // inactive, awakes what became active for the first time.
    void hierarchyChanged();
    Vec3 parentPoint(Vec3 world) const;
    // The local transform or the parent changed: this object's and its
    // descendants' cached poses go stale, and the physics hears of those
    // that carry colliders or bodies.
    void moved();
    // Composes the world pose from the parent's fresh one.
    void composePose() const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool freeing_ = false;  // in the scene's current freeing pass
    bool everActive_ = false;
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    mutable Pose world_;
    mutable bool poseStale_ = true;  // a stale object's descendants are all stale too
    std::uint64_t poseVersion_ = 1;
    int physicsParts_ = 0;  // colliders and bodies of this object registered with the physics
    void* tagList_ = nullptr;  // the scene's list of active objects with this tag, while on it
    std::size_t tagSlot_ = 0;  // index in that list
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tumble
