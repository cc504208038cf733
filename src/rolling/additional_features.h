#pragma once
// The scene's one runner of special-tile effects. `Feature1` reveals a
// level's feature tiles at once; the four effects are routines of this
// component, started by the goal sensor after it has switched the block's
// Player off. Each effect moves the block through the tween service and
// switches the block's Player on again at its own end; effects may overlap.
// An effect drives the block: it ends when the block is switched off or
// destroyed (a placement then gives the controls back, see EndEffects).
// The block calls Feature1 and EndEffects through TileEffects
// (rolling/tile_effects.h), which also holds `instance`.

#include <map>
#include <string>

#include "rolling/tile_effects.h"
#include "runtime/math.h"

namespace tumble {

class CanvasScript;
class GameObject;
class Level;

class AdditionalFeatures : public TileEffects {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Level* lvlScript = nullptr;      // taken at start; nothing reads it
    CanvasScript* cScript = nullptr;  // found at creation; `InandOut` reads its `levels`

    void awake() override;
    void start() override;

    // Reveals a level's feature tiles and removes its first wall (TileEffects).
    void Feature1(GameObject* FeaturedObj, GameObject* WallsObj) override;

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

    // Ends every effect on a block just placed and gives its controls back (TileEffects).
    void EndEffects(GameObject& playerObj) override;

private:
    // Both resize effects: local scale x to `length`, centred on the tile at
    // `height`, over 0.2 s; after 1.0 s every tween stops and the controls come back.
    Routine Resize(GameObject* playerObj, Vec3 pos, float length, float height);
    // Bumped by EndEffects; an effect that sees its block's count change
    // while it waits ends there.
    std::map<const GameObject*, int> placements_;
    int placements(const GameObject* block) const;
    // The last active level when it has no exit tile for InandOut, else null.
    GameObject* levelWithoutExit() const;
};

}  // namespace tumble
