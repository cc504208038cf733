/*
 * Eats the paint tiles the cube touches and reports each with the number still left.
 */
#include "paint/add_color.h"

#include "paint/paint_events.h"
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
    // A tile already destroyed is passed over, so a second contact cannot report it twice.
    if (!o.compareTag("Die") || o.destroyed()) return;
    scene().destroy(&o);
    const int left = static_cast<int>(scene().findWithTag("Die").size());
    scene().events().post(paint::PaintEaten{&gameObject(), o.parent(), left});
}

}  // namespace tumble
