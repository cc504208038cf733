#pragma once
// The scene's one runner of special-tile effects. `Feature1` reveals a
// level's feature tiles at once; the four effects are routines of this
// component, started by the goal sensor after it has switched the block's
// Player off. Each effect moves the block through the tween service and
// switches the block's Player on again at its own end; effects may overlap.
// An effect drives the block: it ends when the block is switched off or
// destroyed (a placement then gives the controls back, see EndEffects).
// Each effect says its start and its end as game events
// (rolling/block_events.h), the reveal too.

#include <map>
#include <string>
#include <vector>

#include "rolling/block_events.h"
#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class CanvasScript;
class GameObject;
class Level;

class AdditionalFeatures : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    static AdditionalFeatures* instance;  // set at creation

    Level* lvlScript = nullptr;      // taken at start; nothing reads it
    CanvasScript* cScript = nullptr;  // found at creation; `InandOut` reads its `levels`

    void awake() override;
    void start() override;

    // Activates every direct child of `FeaturedObj` and deactivates the first
    // child of `WallsObj`, if any. Null references do nothing.
    void Feature1(GameObject* FeaturedObj, GameObject* WallsObj);

    // Sinks into the tile at `pos` (0.5 s), waits, reappears 0.2 above the
    // active level's exit tile (its featuredTiles[1]) and grows back to height
    // 1 (1.0 s); controls back 3.0 s after entry. When the active level has no
    // exit tile the block stays standing where it is and is played on at
    // once; the tile acts again only when the block comes back onto it.
    Routine InandOut(GameObject* playerObj, Vec3 pos);
    // Scale x to 1 centred on the tile at height 0.5 over 0.2 s; after 1.0 s
    // every tween in the scene stops and the controls come back.
    Routine ScaleDown(GameObject* playerObj, Vec3 pos);
    // Scale x to 2 centred on the tile at height 1 over 0.2 s; after 1.0 s
    // every tween in the scene stops and the controls come back.
    Routine ScaleUp(GameObject* playerObj, Vec3 pos);
    // One unit along "Left", "Right", "Forward" or "Backward" (world axes),
    // x and z rounded half to even, height 1, over 0.2 s; anything else does
    // not move. Controls back 1.0 s after entry either way.
    Routine Slide(GameObject* playerObj, std::string direction);

    // The block was placed (restart, level entry, next level, back to the
    // selection): every effect running on it ends at once, its tweens stop
    // where they are, and its controls come back.
    void EndEffects(GameObject& playerObj);

private:
    // Both resize effects: local scale x to `length`, centred on the tile at
    // `height`, over 0.2 s; after 1.0 s every tween stops and the controls come back.
    Routine Resize(GameObject* playerObj, Vec3 pos, float length, float height, TileEffect effect);
    // Bumped by EndEffects; an effect that sees its block's count change
    // while it waits ends there.
    std::map<const GameObject*, int> placements_;
    int placements(const GameObject* block) const;
    // The effects under way on each block, in start order: a placement
    // says the end of each.
    std::map<const GameObject*, std::vector<TileEffect>> running_;
    void began(const GameObject* block, TileEffect effect);
    // The effect gives the controls back at its end.
    void ended(GameObject* block, TileEffect effect);
    // The last active level when it has no exit tile for InandOut, else null.
    GameObject* levelWithoutExit() const;
};

}  // namespace tumble
