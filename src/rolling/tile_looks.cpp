#include "rolling/tile_looks.h"

namespace tumble {

namespace {

using Kind = DecalShape::Kind;

// A look with only a decal on the tile's top.
Look decal(DecalShape first, DecalShape second = {}) {
    Look look;
    look.surface.decal.shapes[0] = first;
    look.surface.decal.shapes[1] = second;
    return look;
}

DecalShape box(float halfX, float halfZ, float line = 0, float turn = 0) { return {Kind::Box, halfX, halfZ, line, turn}; }
DecalShape circle(float radius, float line = 0) { return {Kind::Circle, radius, radius, line, 0}; }

// The hole: a glowing frame at the tiles' surface around a dark pit whose
// inner edge glows, drawn in place of the hole's own shape; the block
// sinking into it sets off confetti.
Look hole() {
    Look look;
    const Color rim{1.0f, 0.80f, 0.36f, 1};
    const float outer = 0.96f, bar = 0.09f, height = 0.2f;
    for (int side = 0; side < 4; ++side) {
        float along = side < 2 ? 1.0f : 0.0f, sign = side % 2 ? 1.0f : -1.0f;
        LookPart frame;
        frame.center = {(1 - along) * sign * (outer - bar) / 2, -height / 2 + 0.01f, along * sign * (outer - bar) / 2};
        frame.size = {along > 0 ? outer : bar, height, along > 0 ? bar : outer};
        frame.color = rim;
        frame.surface.glow = 0.35f;
        look.parts.push_back(frame);
    }
    // The pit is dark; its colour is the glow its edge gives off.
    LookPart pit;
    const float inner = outer - 2 * bar;
    pit.center = {0, -0.45f, 0};
    pit.size = {inner, 0.9f, inner};
    pit.color = {1.0f * 0.08f, 0.62f * 0.08f, 0.22f * 0.10f, 1};
    pit.surface.glow = 9.0f;
    pit.surface.glowEdge = 0.22f;
    pit.castsShadow = false;
    look.parts.push_back(pit);

    Confetti& b = look.confetti;
    b.by = "block";
    b.reach = 0.35f;
    b.depth = 0.9f;   // the upright block has begun to sink
    b.rearm = 0.97f;  // ... and has risen out again
    b.count = 56;
    b.colors = {{1, 0.8f, 0.3f, 1}, {0.4f, 0.8f, 1, 1}, {1, 0.45f, 0.6f, 1}, {0.6f, 1, 0.5f, 1}};
    b.seconds = 1.4f;
    b.rise = 3.5f;
    b.riseSpread = 3.0f;
    b.out = 0.8f;
    b.outSpread = 1.6f;
    b.fall = 9.0f;
    b.size = 0.14f;
    b.lift = 0.1f;
    b.glow = 0.7f;
    return look;
}

}  // namespace

void addTileLooks(TypeRegistry& registry) {
    registry.addLook("tile", {});
    registry.addLook("start", decal(box(0.32f, 0.32f, 0.03f)));
    registry.addLook("hole", hole());

    // Cracks, turned by the tile's place so that a row of them does not repeat;
    // a falling tile shrinks and darkens as it crumbles away.
    Look fragile = decal({Kind::Cracks, 0, 0, 0.014f, 0});
    fragile.surface.decal.turnsWithPlace = true;
    fragile.crumble = {-0.05f, 2.5f, 0.05f, 0.55f};
    registry.addLook("fragile", fragile);

    registry.addLook("drop", decal(circle(0.3f, 0.045f), circle(0.13f)));  // a ring with a dot
    registry.addLook("exit", decal(circle(0.27f, 0.06f)));                  // a ring
    registry.addLook("shrink", decal(box(0.3f, 0.075f)));                   // a minus
    registry.addLook("grow", decal(box(0.3f, 0.075f), box(0.075f, 0.3f)));  // a plus
    const struct {
        const char* name;
        float turn;
    } slides[] = {{"slide-left", 180}, {"slide-right", 0}, {"slide-forward", 90}, {"slide-backward", 270}};
    for (const auto& s : slides) registry.addLook(s.name, decal({Kind::Arrow, 0, 0, 0, s.turn}));

    Look trigger = decal(box(0.25f, 0.25f, 0.04f, 45), circle(0.1f));  // a diamond round a dot
    trigger.surface.glow = 0.12f;
    registry.addLook("trigger", trigger);

    // Revealed tiles rise in from below.
    Look hidden;
    hidden.appear = {0.5f, -1.2f, Appear::Curve::EaseOut, 0};
    registry.addLook("hidden", hidden);

    Look wall;
    wall.surface.stripes = 2.5f;
    wall.surface.stripeShade = 0.62f;
    registry.addLook("wall", wall);

    Look hint;
    hint.surface.glow = 0.45f;
    registry.addLook("hint", hint);

    // The block drops in where it appears, and again where it is put (a
    // respawn, the drop-through's exit).
    Look block;
    block.appear = {0.3f, 2.0f, Appear::Curve::EaseIn, 1.5f};
    registry.addLook("block", block);
}

}  // namespace tumble
