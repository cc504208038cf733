/*
 * Lights a bulb while a ray cast from the lamp along its own up direction hits a collider whose
 * object is tagged "End". start draws the initial state; after that update casts once per call and
 * redraws through show only when the answer differs from lit_.
 */
#include "classic/lamp.h"

#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/visual.h"

namespace tumble {

const TypeInfo& Lamp::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Lamp>("Lamp")
                                     .field("bulb", &Lamp::bulb)
                                     .required()
                                     .field("offColor", &Lamp::offColor)
                                     .field("onColor", &Lamp::onColor)
                                     .field("onMark", &Lamp::onMark)
                                     .field("lit", &Lamp::lit_);
    return info;
}

void Lamp::start() { show(); }

void Lamp::update() {
    const Vec3 up = gameObject().transformDirection({0, 1, 0});
    auto hit = Physics::raycast(scene(), gameObject().position(), up);
    const bool now = hit && hit->collider && hit->collider->gameObject().compareTag("End");
    if (now == lit_) return;
    lit_ = now;
    show();
}

void Lamp::show() {
    // Without a bulb nothing is drawn, though update still keeps lit_ current.
    if (!bulb) return;
    bulb->color = lit_ ? onColor : offColor;
    bulb->mark = lit_ ? onMark : "";
}

}  // namespace tumble
