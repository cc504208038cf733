#pragma once
// How a game's shapes look beyond their size and colour, in a small
// vocabulary that the renderer draws without knowing what a shape stands
// for: a surface (glow, stripes, a decal on a box's top face), motions that
// are drawing only (coming in when it appears, shrinking as it falls), boxes
// drawn in place of the shape, and a burst of confetti that another shape
// sets off. A Visual's `mark` names its look; each game registers its looks
// with its component types (TypeRegistry::addLook, from the game's
// registration function), and a name that no game declares draws as a
// plain shape. Nothing here changes the scene: headless runs ignore looks.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/math.h"

namespace tumble {

// One shape of a decal, in the units of a box's top face, which spans -0.5
// to 0.5 along its x and z.
struct DecalShape {
    enum class Kind {
        None,
        Box,     // a rectangle of half sizes (halfX, halfZ)
        Circle,  // a disc of radius halfX
        Arrow,   // an arrowhead on a shaft, pointing along +x, from x = -0.34 to 0.32
        Cracks,  // crack lines across the face (give it a `line` width)
    };
    Kind kind = Kind::None;
    float halfX = 0, halfZ = 0;
    float line = 0;  // > 0: only a line this far to either side of the outline; 0: filled
    float turn = 0;  // degrees, from the face's +x towards its +z
    friend bool operator==(const DecalShape&, const DecalShape&) = default;
};

// A symbol on a box's top face, in ink that stands out from the box's colour
// (dark on a light box, light on a dark one): its shapes, united.
struct Decal {
    static constexpr int kShapes = 2;
    DecalShape shapes[kShapes];
    // Each shape's place picks a quarter turn of the decal, so that
    // neighbours differ (a pattern that must not repeat in rows).
    bool turnsWithPlace = false;
    bool empty() const { return shapes[0].kind == DecalShape::Kind::None && shapes[1].kind == DecalShape::Kind::None; }
    friend bool operator==(const Decal&, const Decal&) = default;
};

// What a shape's faces show besides its lit colour.
struct Surface {
    float glow = 0;      // adds its own colour, this many times over (light of its own)
    float glowEdge = 0;  // > 0: the glow only on the top face, from this far out (0.5: its border) to the border
    float stripes = 0;   // > 0: diagonal stripes in the world, this many a unit, ...
    float stripeShade = 1;  // ... the dark ones at this share of the colour
    Decal decal;         // boxes only
    // Glow aside, all the renderer needs a table entry for.
    bool plain() const { return glowEdge <= 0 && stripes <= 0 && decal.empty(); }
};

// Drawing-only motion when a shape appears (is drawn after a frame it was
// not, or jumps): it comes in from `rise` units above (below, if negative)
// its place over `seconds`.
struct Appear {
    enum class Curve {
        EaseOut,  // slows as it arrives (rise * k^3, k the share of the time left)
        EaseIn,   // faster as it lands, as a fall (rise * (1 - u^2), u the share gone)
    };
    float seconds = 0;  // 0: no motion
    float rise = 0;
    Curve curve = Curve::EaseOut;
    float jump = 0;  // > 0: also when it moves farther than this in one frame (it was put somewhere)
};

// Drawing-only motion of a shape that falls: below height `below` it
// shrinks, to nothing `over` units further down (but never below `least`),
// and darkens with it towards `darkest` of its colour.
struct Crumble {
    float below = 0, over = 0;  // over 0: no crumbling
    float least = 0.05f, darkest = 1;
};

// A box drawn in place of the shape: `center` from the object's position
// in its rotation (its scale left out), `size` in world units.
struct LookPart {
    Vec3 center, size{1, 1, 1};
    Color color;
    Surface surface;
    bool castsShadow = true;
};

// Confetti that a shape of look `by` sets off when it comes within `reach`
// (across x and z) of this shape's position and lower than `depth` above
// it; once more only after it has left, or risen to `rearm` above.
struct Confetti {
    std::string by;                 // "": no burst
    float reach = 0, depth = 0, rearm = 0;
    int count = 0;                  // pieces
    std::vector<Color> colors;      // taken in turn
    float seconds = 1;              // each piece's life
    float rise = 0, riseSpread = 0;  // upward speed, units a second: rise + up to riseSpread
    float out = 0, outSpread = 0;   // outward speed alike, in a random direction
    float fall = 0;                 // units a second squared, down
    float size = 0.1f;              // a piece's width at the start; it shrinks to 40% over its life
    float lift = 0;                 // height above the position it starts from
    float glow = 0;
};

struct Look {
    Surface surface;
    Appear appear;
    Crumble crumble;
    std::vector<LookPart> parts;  // when there are any, drawn instead of the shape
    Confetti confetti;
};

// The looks by name. Registration (at start-up) only; the renderer reads.
class LookTable {
public:
    // The renderer keeps a table entry for every look and part whose surface
    // is not plain; looks beyond this many such surfaces draw plain.
    static constexpr int kMaxSurfaces = 32;

    void add(std::string name, Look look);
    const Look* find(std::string_view name) const;
    const std::map<std::string, Look, std::less<>>& all() const { return looks_; }

private:
    std::map<std::string, Look, std::less<>> looks_;
};

}  // namespace tumble
