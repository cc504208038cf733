/*
 * Copies an object tree in two passes. The first walks the originals depth first, creates the
 * objects and components, and records each original with its copy in one shared Copying; the
 * second sets the declared fields, passing each value through that record. The order matters
 * because a field may refer to an object that the walk reaches later, which has no copy until the
 * first pass ends.
 */
#include "runtime/instantiate.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/game_object.h"
#include "runtime/scene.h"

namespace tumble {

namespace {

struct Copying {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    // Holds creation order, which the maps do not: fields are set on a parent's components before
    // those of its children.
    std::vector<std::pair<const Component*, Component*>> pairs;  // original, copy

    // A pointer that is not in the map, null included, comes back unchanged.
    GameObject* object(GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* component(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
    // Works on its own copy of the value, so rewriting the pointers in a list leaves the original
    // component's list alone.
    Value remap(Value v) const {
        if (auto* o = std::get_if<GameObject*>(&v)) *o = object(*o);
        if (auto* c = std::get_if<Component*>(&v)) *c = component(*c);
        if (auto* list = std::get_if<std::vector<GameObject*>>(&v))
            for (GameObject*& o : *list) o = object(o);
        if (auto* list = std::get_if<std::vector<Component*>>(&v))
            for (Component*& c : *list) c = component(c);
        return v;
    }
};

GameObject* copyTree(const GameObject& from, GameObject* parent, bool root, Copying& copying) {
    GameObject* to = from.scene().createObject(from.name(), parent);
    // Inactive while components are added, so none wakes half-filled.
    to->setActive(root ? false : from.activeSelf());
    to->setTag(from.tag());
    to->setLocalPosition(from.localPosition());
    to->setLocalRotation(from.localRotation());
    to->setLocalScale(from.localScale());
    copying.objects[&from] = to;
    for (const auto& c : from.components()) {
        Component* copy = to->addComponent(c->type());
        // With no entry recorded, references to this component keep pointing at the original.
        if (!copy) continue;
        copy->setEnabled(c->enabled());
        copying.components[c.get()] = copy;
        copying.pairs.emplace_back(c.get(), copy);
    }
    for (const GameObject* child : from.children())
        if (!child->destroyed()) copyTree(*child, to, false, copying);
    return to;
}

}  // namespace

GameObject* instantiate(const GameObject& original, GameObject* parent) {
    Copying copying;
    GameObject* root = copyTree(original, parent, true, copying);
    // Fields once every copy exists, so references inside the tree can move over.
    for (auto [from, to] : copying.pairs)
        for (const FieldInfo& f : from->type().fields) f.set(*to, copying.remap(f.get(*from)));
    return root;
}

}  // namespace tumble
