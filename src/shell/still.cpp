/*
 * Draws a flat top view of a level once, at start. collect() walks the source's tree and turns
 * each visible box into a rectangle on the ground in world coordinates; start() then finds the
 * bounds of them all, scales and centres them and makes one Image each under its own object. The
 * source must be built before start() runs, as nothing is drawn later.
 */
#include "shell/still.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/visual.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

// One shape's footprint on the ground (x to the right, z up the picture) and its top.
struct Footprint {
    float x0, x1, z0, z1, top;
    Color color;
};

void collect(const GameObject& o, std::vector<Footprint>& out) {
    for (const GameObject* child : o.children()) {
        // Asks for the object's own switch, since the source is off and everything under it is
        // inactive in the hierarchy. Skipping here leaves out its children too.
        if (!child->activeSelf()) continue;
        if (const Visual* v = child->getComponent<Visual>(); v && v->color.a > 0) {
            // The bounds start inside out, so the first corner sets them all.
            Footprint f{1e9f, -1e9f, 1e9f, -1e9f, -1e9f, v->color};
            const Vec3 scale = child->lossyScale();
            // The three bits of i pick the corner: 5 is binary 101, so +x, -y, +z. Taking all
            // eight keeps the bounds right for a turned box.
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner{v->center.x + (i & 1 ? 0.5f : -0.5f) * v->size.x,
                                  v->center.y + (i & 2 ? 0.5f : -0.5f) * v->size.y,
                                  v->center.z + (i & 4 ? 0.5f : -0.5f) * v->size.z};
                const Vec3 p = child->position() + child->rotation() * Vec3::scale(scale, corner);
                f.x0 = std::min(f.x0, p.x);
                f.x1 = std::max(f.x1, p.x);
                f.z0 = std::min(f.z0, p.z);
                f.z1 = std::max(f.z1, p.z);
                f.top = std::max(f.top, p.y);
            }
            out.push_back(f);
        }
        collect(*child, out);
    }
}

}  // namespace

const TypeInfo& Still::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Still>("Still")
                                     .field("source", &Still::source)
                                     .field("margin", &Still::margin)
                                     .field("shapes", &Still::shapes);
    return info;
}

void Still::start() {
    const auto* frame = gameObject().getComponent<ScreenRect>();
    if (!source || !frame) return;
    std::vector<Footprint> parts;
    collect(*source, parts);
    if (parts.empty()) return;
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const Footprint& f : parts) {
        x0 = std::min(x0, f.x0);
        x1 = std::max(x1, f.x1);
        z0 = std::min(z0, f.z0);
        z1 = std::max(z1, f.z1);
    }
    // The whole level fits the rectangle, one scale for both axes, centred.
    const float w = std::max(frame->size.x - 2 * margin, 1.0f), h = std::max(frame->size.y - 2 * margin, 1.0f);
    // The smaller scale wins: a level 10 by 5 in a space of 200 by 150 gets min(20, 30) = 20. The
    // floor of 1e-3 avoids dividing by zero for a flat level.
    const float unit = std::min(w / std::max(x1 - x0, 1e-3f), h / std::max(z1 - z0, 1e-3f));
    const float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
    // Lower shapes first, so what stands on a tile is drawn over it.
    std::stable_sort(parts.begin(), parts.end(), [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
    for (const Footprint& f : parts) {
        GameObject* shape = scene().createObject("Shape" + std::to_string(shapes++), &gameObject());
        auto* rect = shape->addComponent<ScreenRect>();
        rect->offset = {((f.x0 + f.x1) / 2 - cx) * unit, ((f.z0 + f.z1) / 2 - cz) * unit, 0};
        rect->size = {(f.x1 - f.x0) * unit, (f.z1 - f.z0) * unit, 0};
        shape->addComponent<Image>()->color = f.color;
    }
}

}  // namespace tumble
