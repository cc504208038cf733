/*
 * Forwards a component's timing, input and routine calls to the scene that owns its object, and
 * implements lookup of types and fields by name. The forwarding calls go through object_, so they
 * need a component already attached to an object.
 */
#include "runtime/component.h"

#include "runtime/game_object.h"
#include "runtime/scene.h"

namespace tumble {

Component::~Component() {
    if (unpublish_) unpublish_(publishedSlot_, this);
}

Scene& Component::scene() const { return object_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Only a real change is reported, and only once attached: before that there is no object to
    // reach a scene through, so the flag is just stored.
    if (object_) scene().componentChanged(*this);
}

void Component::startRoutine(Routine routine) { scene().startRoutine(*this, std::move(routine)); }

void Component::startRoutine(Routine routine, GameObject& driven) {
    scene().startRoutine(*this, std::move(routine), &driven);
}

void Component::invoke(std::string_view op, double delay) { scene().invoke(*this, op, delay); }

float Component::deltaTime() const { return scene().deltaTime(); }

double Component::time() const { return scene().time(); }

const FrameInput& Component::input() const { return scene().input(); }

const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// Keeps the address, so the description must outlive the registry. A second type of the same name
// replaces the first.
void TypeRegistry::add(const TypeInfo& type) { types_[type.name] = &type; }

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [name, type] : types_) out.push_back(type);
    return out;
}

}  // namespace tumble
