#pragma once
// One declaration table per component type: its designer-set and working
// fields, its public argument-less operations and its class-wide values.
// Buttons, delayed calls and tween completions call operations through it by
// name; the scene loader sets fields through it; the state dump reads it.
//
//   const TypeInfo& Player::typeInfo() {
//       static const TypeInfo info = TypeInfo::describe<Player>("Player")
//           .field("speed", &Player::speed)
//           .op("WinSound", &Player::WinSound)
//           .classValue("instance", &Player::instance);
//       return info;
//   }

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "runtime/look.h"
#include "runtime/math.h"

namespace tumble {

class Component;
class GameObject;
class Scene;
struct TypeInfo;

// A sound clip, named as the audio service knows it.
struct AudioClip {
    std::string name;
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

enum class FieldKind {
    Bool, Int, Float, String, Vec3, Quat, Color, Clip,
    Object, ComponentRef, ObjectList, ComponentList,
};

using Value = std::variant<bool, int, float, std::string, Vec3, Quat, Color, AudioClip, GameObject*,
                           Component*, std::vector<GameObject*>, std::vector<Component*>>;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    const TypeInfo* refType = nullptr;  // target type of ComponentRef / ComponentList
    std::function<Value(const Component&)> get;
    // Returns false when the value does not fit (a component of another type).
    std::function<bool(Component&, const Value&)> set;
    // A reference the scene must set: loading fails when it is left empty.
    bool required = false;
    // A number field's smallest value: loading fails below it.
    std::optional<double> minimum;
    // Object and object-list fields: what each named object must carry (a
    // Level, a Button...), checked at load. Empty: any object will do.
    // (A function: type tables refer to each other, and are built on first use.)
    const TypeInfo& (*needsType)() = nullptr;
    std::function<bool(const Component&)> needs;
    // Object fields naming a panel: an object inside a canvas, never the
    // canvas itself. Checked at load.
    bool panel = false;
    // String fields that name an operation: the object field whose object
    // must have it. Checked at load.
    std::string operationOn;
};

struct ClassValueInfo {
    std::string name;
    std::function<Value(const Scene&)> get;  // of the scene being dumped
};

namespace detail {
template <class T> struct FieldTraits;
#define TUMBLE_FIELD_KIND(TYPE, KIND) \
    template <> struct FieldTraits<TYPE> { static constexpr FieldKind kind = FieldKind::KIND; };
TUMBLE_FIELD_KIND(bool, Bool)
TUMBLE_FIELD_KIND(int, Int)
TUMBLE_FIELD_KIND(float, Float)
TUMBLE_FIELD_KIND(std::string, String)
TUMBLE_FIELD_KIND(Vec3, Vec3)
TUMBLE_FIELD_KIND(Quat, Quat)
TUMBLE_FIELD_KIND(Color, Color)
TUMBLE_FIELD_KIND(AudioClip, Clip)
TUMBLE_FIELD_KIND(GameObject*, Object)
TUMBLE_FIELD_KIND(std::vector<GameObject*>, ObjectList)
#undef TUMBLE_FIELD_KIND

template <class T> struct IsComponentPtr : std::false_type {};
template <class T> struct IsComponentPtr<T*> : std::is_base_of<Component, T> {};
template <class T> struct IsComponentVector : std::false_type {};
template <class T> struct IsComponentVector<std::vector<T*>> : std::is_base_of<Component, T> {};
// A field that watches its own assignments (a collider's shape fields)
// names the plain type it holds; the table reads and sets that.
template <class T> struct Plain { using type = T; };
template <class T>
    requires requires { typename T::WatchedValue; }
struct Plain<T> { using type = typename T::WatchedValue; };
}  // namespace detail

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>, std::less<>> operations;
    std::vector<ClassValueInfo> classValues;
    // Whether the type overrides the per-frame and per-fixed-step hooks: the
    // scene keeps only such components on its hook lists, so a frame costs
    // what is active and hooked, not everything loaded.
    bool updates = false, fixedUpdates = false;
    // The update hook runs in paused frames too (the pause panel itself):
    // nothing else of the game does then.
    bool runsWhilePaused = false;
    // A collider type (runtime/physics.h): the physics backend finds them without a cast.
    bool isCollider = false;

    const FieldInfo* findField(std::string_view fieldName) const;
    bool hasOperation(std::string_view op) const { return operations.find(op) != operations.end(); }

    template <class T> struct Builder;
    template <class T> static Builder<T> describe(std::string typeName);
};

template <class T>
struct TypeInfo::Builder {
    TypeInfo info;

    // `B` is T or a base of T (fields inherited from a base class).
    template <class F, class B>
        requires std::is_base_of_v<B, T>
    Builder&& field(std::string fieldName, F B::*member) && {
        FieldInfo f;
        f.name = std::move(fieldName);
        if constexpr (detail::IsComponentPtr<F>::value) {
            using Target = std::remove_pointer_t<F>;
            f.kind = FieldKind::ComponentRef;
            f.refType = &Target::typeInfo();
            f.get = [member](const Component& c) -> Value {
                return static_cast<Component*>(static_cast<const T&>(c).*member);
            };
            f.set = [member](Component& c, const Value& v) {
                auto* p = std::get_if<Component*>(&v);
                if (!p) return false;
                auto* target = dynamic_cast<Target*>(*p);
                if (*p && !target) return false;
                static_cast<T&>(c).*member = target;
                return true;
            };
        } else if constexpr (detail::IsComponentVector<F>::value) {
            using Target = std::remove_pointer_t<typename F::value_type>;
            f.kind = FieldKind::ComponentList;
            f.refType = &Target::typeInfo();
            f.get = [member](const Component& c) -> Value {
                const F& list = static_cast<const T&>(c).*member;
                return std::vector<Component*>(list.begin(), list.end());
            };
            f.set = [member](Component& c, const Value& v) {
                auto* p = std::get_if<std::vector<Component*>>(&v);
                if (!p) return false;
                F list;
                for (Component* item : *p) {
                    auto* target = dynamic_cast<Target*>(item);
                    if (item && !target) return false;
                    list.push_back(target);
                }
                static_cast<T&>(c).*member = std::move(list);
                return true;
            };
        } else {
            using P = typename detail::Plain<F>::type;
            f.kind = detail::FieldTraits<P>::kind;
            f.get = [member](const Component& c) -> Value {
                return static_cast<const P&>(static_cast<const T&>(c).*member);
            };
            f.set = [member](Component& c, const Value& v) {
                auto* p = std::get_if<P>(&v);
                if (!p) return false;
                static_cast<T&>(c).*member = *p;
                return true;
            };
        }
        info.fields.push_back(std::move(f));
        return std::move(*this);
    }

    // Marks the field declared last as one the scene must set.
    Builder&& required() && {
        info.fields.back().required = true;
        return std::move(*this);
    }

    // The number field declared last must be at least `least` once the scene is loaded.
    Builder&& atLeast(double least) && {
        info.fields.back().minimum = least;
        return std::move(*this);
    }

    // The objects the field just declared names must each carry an N.
    template <class N>
    Builder&& needs() && {
        FieldInfo& f = info.fields.back();
        f.needsType = &N::typeInfo;
        f.needs = [](const Component& c) { return dynamic_cast<const N*>(&c) != nullptr; };
        return std::move(*this);
    }

    // The object field just declared names a panel (an object under a canvas).
    Builder&& panel() && {
        info.fields.back().panel = true;
        return std::move(*this);
    }

    // The string field just declared names an operation of the object that
    // field `targetField` names.
    Builder&& operationOn(std::string targetField) && {
        info.fields.back().operationOn = std::move(targetField);
        return std::move(*this);
    }

    // The type's update() runs while the scene is paused as well.
    Builder&& runsWhilePaused() && {
        info.runsWhilePaused = true;
        return std::move(*this);
    }

    Builder&& op(std::string opName, void (T::*method)()) && {
        info.operations[std::move(opName)] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        return std::move(*this);
    }

    // A class-wide (static) value shown in the state dump.
    template <class F>
    Builder&& classValue(std::string valueName, F* variable) && {
        info.classValues.push_back({std::move(valueName), [variable](const Scene&) -> Value {
                                        if constexpr (detail::IsComponentPtr<F>::value)
                                            return static_cast<Component*>(*variable);
                                        else
                                            return *variable;
                                    }});
        return std::move(*this);
    }

    // A value of the scene's game state (runtime/game_state.h) shown in the
    // state dump among the type's class values, as if it were one.
    Builder&& classValue(std::string valueName, std::function<Value(const Scene&)> get) && {
        info.classValues.push_back({std::move(valueName), std::move(get)});
        return std::move(*this);
    }

    operator TypeInfo() && { return std::move(info); }
};

template <class T>
TypeInfo::Builder<T> TypeInfo::describe(std::string typeName) {
    Builder<T> b;
    b.info.name = std::move(typeName);
    if constexpr (!std::is_abstract_v<T>) b.info.create = [] { return std::make_unique<T>(); };
    // An override is a member of T (or of a base between T and Component).
    b.info.updates = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    b.info.fixedUpdates = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
    return b;
}

// Component types by name, for the scene loader, and the looks of the
// shapes, for the renderer. Each game folder registers its types and looks
// through one function of its own (see app/).
class TypeRegistry {
public:
    void add(const TypeInfo& type);
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

    // How the shapes whose Visual::mark is `name` are drawn (runtime/look.h).
    void addLook(std::string name, Look look) { looks_.add(std::move(name), std::move(look)); }
    const LookTable& looks() const { return looks_; }

private:
    std::map<std::string, const TypeInfo*, std::less<>> types_;
    LookTable looks_;
};

}  // namespace tumble
