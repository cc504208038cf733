#pragma once
// Where a pivot-rolled block lies: the world box of its unit cube scaled and
// turned by its transform. At rest a block's faces sit on whole and half
// units, so its edges can be read off this box.

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/game_object.h"
#include "runtime/math.h"

namespace tumble::classic {

struct Box {
    Vec3 min, max;
};

inline Box worldBounds(const GameObject& block) {
    constexpr float big = std::numeric_limits<float>::max();
    Box b{{big, big, big}, {-big, -big, -big}};
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                Vec3 p = block.transformPoint({x, y, z});
                b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
                b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
            }
    return b;
}

// The nearest half unit: a face's place with the turns' float noise gone.
inline float toHalfUnit(float v) { return std::round(v * 2) / 2; }

}  // namespace tumble::classic
