#pragma once
// The runner of special-tile effects as the block sees it: AdditionalFeatures
// derives from it. The block calls these two operations without
// seeing the tiles; `AdditionalFeatures::instance` is the `instance` below.

#include "runtime/component.h"

namespace tumble {

class GameObject;

class TileEffects : public Component {
public:
    // Named after the one component that fulfils it (see ScreenController).
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<TileEffects>("AdditionalFeatures");
        return info;
    }

    inline static TileEffects* instance = nullptr;  // set at creation

    // Activates every direct child of `FeaturedObj` and deactivates the first
    // child of `WallsObj`, if any. Null references do nothing.
    virtual void Feature1(GameObject* FeaturedObj, GameObject* WallsObj) = 0;
    // The block was placed (restart, level entry, next level, back to the
    // selection): every effect running on it ends at once, its tweens stop
    // where they are, and its controls come back.
    virtual void EndEffects(GameObject& playerObj) = 0;
};

}  // namespace tumble
