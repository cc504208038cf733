/*
 * Marks what lies along the object's own up axis, as a line in the scene and a name in the log.
 */
#include "classic/ray_cast_check.h"

#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace tumble {

namespace {
constexpr Color kCyan{0, 1, 1, 1};
}  // namespace

const TypeInfo& RayCastCheck::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<RayCastCheck>("RayCastCheck");
    return info;
}

void RayCastCheck::update() {
    const Vec3 origin = gameObject().position();
    const Vec3 up = gameObject().transformDirection({0, 1, 0});
    auto hit = Physics::raycast(scene(), origin, up);
    // With nothing hit, the frame leaves neither line nor log entry.
    if (!hit || !hit->collider) return;
    scene().drawLine(origin, origin + up * hit->distance, kCyan);
    scene().log(hit->collider->gameObject().name());
}

}  // namespace tumble
