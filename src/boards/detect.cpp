/*
 * Turns trigger contacts into flags that other code can read. The stay callbacks set a flag again
 * for as long as the contact lasts, and the exit callbacks clear it, so a flag needs no count of
 * the volumes overlapped.
 */
#include "boards/detect.h"

#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace tumble {

const TypeInfo& Detect1::typeInfo() {
    // Built once, on the first call. The strings are separate from the members' C++ names, so
    // renaming a member leaves its described name as it was.
    static const TypeInfo info = TypeInfo::describe<Detect1>("Detect1")
                                     .field("isLeft", &Detect1::isLeft)
                                     .field("isRight", &Detect1::isRight);
    return info;
}

void Detect1::onTriggerStay(Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.compareTag("Hole")) {
        isLeft = false;
        isRight = false;
        scene().log("1");
        return;
    }
    if (o.compareTag("Right")) isRight = true;
    if (o.compareTag("Left")) isLeft = true;
}

void Detect1::onTriggerExit(Collider& other) {
    const GameObject& o = other.gameObject();
    // A "Hole" needs no branch here, since leaving one changes neither flag.
    if (o.compareTag("Right")) isRight = false;
    if (o.compareTag("Left")) isLeft = false;
}

const TypeInfo& Detect2::typeInfo() {
    static const TypeInfo info =
        TypeInfo::describe<Detect2>("Detect2").field("isStanding", &Detect2::isStanding);
    return info;
}

void Detect2::onTriggerStay(Collider& other) {
    if (other.gameObject().compareTag("Hole")) isStanding = true;
}

void Detect2::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Hole")) isStanding = false;
}

}  // namespace tumble
