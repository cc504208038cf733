// The state dump: every object by path with its flags, transform and the
// fields of its components, the class-wide values of every registered type,
// and the store's contents.

#include <algorithm>
#include <unordered_set>

#include "runtime/json_writer.h"
#include "runtime/scene.h"

namespace tumble {

namespace {

// A component's fields may still name what was freed since (a tile another
// component destroyed): only what is still live is written, the rest as null.
// (Class-wide `instance` pointers are cleared by the engine itself.)
struct Live {
    // Pointers are looked up by address alone, so one whose target is already freed can be tested
    // without being followed.
    std::unordered_set<const GameObject*> objects;
    std::unordered_set<const Component*> components;
};
// Set by Scene::dump for the length of one dump. The writers below follow it without a null check,
// so they may run only in that span; being thread_local, it is not shared between threads.
thread_local const Live* live = nullptr;

void writeVec(JsonWriter& w, Vec3 v) { w.beginArray().value(v.x).value(v.y).value(v.z).endArray(); }

void writeObjectRef(JsonWriter& w, const GameObject* o) {
    // The set lookup must come first: destroyed() reads the object, which is allowed only once the
    // address is known to be live.
    if (o && live->objects.count(o) && !o->destroyed())
        w.value(o->path());
    else
        w.null();
}

void writeComponentRef(JsonWriter& w, const Component* c) {
    // Membership is checked before gameObject() follows the pointer. The result is the path of the
    // owning object, so two components on one object are written alike.
    if (c && live->components.count(c))
        writeObjectRef(w, &c->gameObject());
    else
        w.null();
}

void writeValue(JsonWriter& w, const Value& v) {
    std::visit(
        [&w](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The branches match exact types and there is no final else: an alternative of Value
            // without a branch would compile, yet write nothing after its key.
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, std::string>)
                w.value(x);
            else if constexpr (std::is_same_v<T, float>)
                w.value(static_cast<double>(x));
            else if constexpr (std::is_same_v<T, Vec3>)
                writeVec(w, x);
            else if constexpr (std::is_same_v<T, Quat>)
                w.beginArray().value(x.x).value(x.y).value(x.z).value(x.w).endArray();
            else if constexpr (std::is_same_v<T, Color>)
                w.beginArray().value(x.r).value(x.g).value(x.b).value(x.a).endArray();
            else if constexpr (std::is_same_v<T, AudioClip>)
                w.value(x.name);
            else if constexpr (std::is_same_v<T, GameObject*>)
                writeObjectRef(w, x);
            else if constexpr (std::is_same_v<T, Component*>)
                writeComponentRef(w, x);
            else if constexpr (std::is_same_v<T, std::vector<GameObject*>>) {
                w.beginArray();
                // A null or freed entry is written as null instead of being skipped, so positions
                // in the output match the indexes of the vector.
                for (auto* o : x) writeObjectRef(w, o);
                w.endArray();
            } else if constexpr (std::is_same_v<T, std::vector<Component*>>) {
                w.beginArray();
                for (auto* c : x) writeComponentRef(w, c);
                w.endArray();
            }
        },
        v);
}

}  // namespace

// Works in two passes: the first gathers the addresses of all objects and components, the second
// writes the JSON. The split is needed because a field may refer to an object that comes later in
// the list.
std::string Scene::dump(const TypeRegistry* registry) const {
    Live current;
    std::vector<GameObject*> objects = allObjects();
    for (GameObject* o : objects) {
        current.objects.insert(o);
        for (auto& c : o->components()) current.components.insert(c.get());
    }
    // Must precede the first reference written, which is the selection below.
    live = &current;
    JsonWriter w;
    w.beginObject();
    // Between frames, the frame just run.
    std::int64_t shown = inFrame_ ? frameIndex_ : std::max<std::int64_t>(0, frameIndex_ - 1);
    // With frameIndex_ at 5, a dump inside the frame shows 5 and one between frames shows 4;
    // before any frame has run, the max keeps it at 0 instead of -1.
    w.key("frame").value(static_cast<long long>(shown));
    w.key("time").value(time_);
    w.key("scene").value(sceneName_);
    w.key("selection");
    writeObjectRef(w, selection_);
    w.key("objects").beginObject();
    for (GameObject* o : objects) {
        w.key(o->path()).beginObject();
        w.key("tag").value(o->tag());
        w.key("activeSelf").value(o->activeSelf());
        w.key("activeInHierarchy").value(o->activeInHierarchy());
        w.key("position");
        writeVec(w, o->position());
        Quat q = o->rotation();
        w.key("rotation").beginArray().value(q.x).value(q.y).value(q.z).value(q.w).endArray();
        w.key("euler");
        writeVec(w, o->eulerAngles());
        // This is the local scale, so scaling by a parent does not show in it.
        w.key("scale");
        writeVec(w, o->localScale());
        w.key("components").beginArray();
        for (auto& c : o->components()) {
            w.beginObject();
            w.key("type").value(c->type().name);
            w.key("enabled").value(c->enabled());
            // The fields come from the type's own description, so a field registered in typeInfo()
            // appears here without a change to this code.
            for (const FieldInfo& f : c->type().fields) {
                w.key(f.name);
                writeValue(w, f.get(*c));
            }
            w.endObject();
        }
        w.endArray();
        w.endObject();
    }
    w.endObject();
    w.key("classValues").beginObject();
    // Without a registry the "classValues" key stays, with an empty object; the "store" key below
    // does the same when there is no store.
    if (registry)
        for (const TypeInfo* t : registry->all()) {
            if (t->classValues.empty()) continue;
            w.key(t->name).beginObject();
            for (const ClassValueInfo& v : t->classValues) {
                w.key(v.name);
                // The getter receives this scene, so values held per scene, such as Win's
                // `winning`, are those of the scene being dumped.
                writeValue(w, v.get(*this));
            }
            w.endObject();
        }
    w.endObject();
    w.key("store").beginObject();
    if (services_.store)
        for (auto& [k, v] : services_.store->contents()) {
            w.key(k);
            // An entry that is not a string must be an int: std::get throws on anything else.
            if (auto* s = std::get_if<std::string>(&v))
                w.value(*s);
            else
                w.value(std::get<int>(v));
        }
    w.endObject();
    w.endObject();
    // `current` ends with this call, so the pointer is cleared before it would dangle.
    live = nullptr;
    return w.str();
}

}  // namespace tumble
