#pragma once
// Every game class is a component on a scene object. The scene creates and
// owns components (GameObject::addComponent); game code keeps plain pointers
// to them, valid until their object is freed.
//
// Hooks, all optional: awake() once when the object is first active in the
// hierarchy (even if disabled); start() once before the first update, when
// enabled; update() every frame; fixedUpdate() every fixed step; the trigger
// hooks on contact. A disabled component gets no update or fixed-step calls
// yet still receives trigger contacts; components on inactive objects get
// nothing.

#include <cstdint>
#include <string_view>

#include "runtime/reflect.h"
#include "runtime/routine.h"

namespace tumble {

class Collider;
class GameObject;
class Scene;
struct FrameInput;

class Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual const TypeInfo& type() const = 0;

    GameObject& gameObject() const { return *object_; }
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy and not destroyed.
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    // Called by the engine just before the component is freed.
    virtual void onDestroy() {}

    // Runs the routine's first step at once; it belongs to this component.
    void startRoutine(Routine routine);
    // The same for a routine that drives `driven` (moves it, changes its
    // components): it also ends when that object is deactivated or destroyed.
    void startRoutine(Routine routine, GameObject& driven);

    // Points a class-wide `instance` at this component; when this component
    // is freed the pointer goes back to null, unless it points elsewhere by
    // then (see runtime/lifetime.h). One slot per component.
    template <class T> void publish(T*& slot) {
        slot = static_cast<T*>(this);
        publishedSlot_ = &slot;
        unpublish_ = [](void* where, const Component* self) {
            T*& s = *static_cast<T**>(where);
            if (s == self) s = nullptr;
        };
    }
    // Calls the operation `op` of this component after `delay` seconds, with
    // the timing rules of routines.
    void invoke(std::string_view op, double delay);

    // Shortcuts to the scene's clock and input.
    float deltaTime() const;
    double time() const;
    const FrameInput& input() const;

private:
    friend class GameObject;
    friend class Scene;
    // The engine's own components (colliders) follow their enabled,
    // started and active-in-hierarchy flags here; called after any of them changed.
    virtual void flagsChanged() {}

    GameObject* object_ = nullptr;
    void* publishedSlot_ = nullptr;
    void (*unpublish_)(void*, const Component*) = nullptr;
    std::uint64_t order_ = 0;  // scene order: creation sequence
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onUpdateList_ = false, onFixedList_ = false;
};

}  // namespace tumble
