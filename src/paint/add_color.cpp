/*
 * Empties the level tile by tile: each "Die" object destroyed here is one fewer in the count that
 * LevelManager::update takes.
 */
#include "paint/add_color.h"

#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace tumble {

const TypeInfo& AddColor::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<AddColor>("AddColor");
    return info;
}

void AddColor::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag("Die")) scene().destroy(&o);
}

}  // namespace tumble
