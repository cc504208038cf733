#include "classic/classic_looks.h"

namespace tumble {

void registerClassicLooks(TypeRegistry& registry) {
    Look lit;
    lit.surface.glow = 0.7f;
    registry.addLook(kLampLitLook, lit);
    registry.addLook(kBlockLook, {});

    Look pad;
    Confetti& b = pad.confetti;
    b.by = kBlockLook;
    b.reach = 0.35f;  // the block stands on the pad's cell ...
    b.depth = 0.9f;   // ... and has begun to sink (it stands 1 above the pad)
    b.rearm = 0.97f;
    b.count = 80;
    b.colors = {{0.95f, 0.75f, 0.15f, 1}, {0.16f, 0.62f, 0.52f, 1}, {0.90f, 0.35f, 0.25f, 1}, {0.45f, 0.70f, 1, 1}};
    b.seconds = 1.8f;
    b.rise = 4.0f;
    b.riseSpread = 3.0f;
    b.out = 1.0f;
    b.outSpread = 1.8f;
    b.fall = 8.0f;
    b.size = 0.16f;
    b.lift = 0.2f;
    b.glow = 0.6f;
    registry.addLook(kLastPadLook, pad);
}


}  // namespace tumble
