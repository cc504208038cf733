#pragma once
// One level board of the main level set: the object named by the level's
// number carries it. It names the parts of the board other components need
// and, when the level object is first active, lists its tiles.

#include <vector>

#include "runtime/component.h"

namespace tumble {

class GameObject;

class Level : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    static Level* instance;  // the Level created last, not the one being played

    GameObject* tilesParent = nullptr;         // parent of the ordinary tiles
    GameObject* wallsParent = nullptr;         // its first child is the wall a feature trigger removes
    GameObject* featureTilesParent = nullptr;  // hidden feature tiles; may be empty
    GameObject* playerPos = nullptr;           // start marker: the block stands 1 unit above it
    // Built at creation, never changed afterwards.
    std::vector<GameObject*> tiles;          // named children of `tilesParent`, in child order
    std::vector<GameObject*> featuredTiles;  // every child of `featureTilesParent`, in child order
    std::vector<GameObject*> lvlHints;       // shown by the hint button

    // At creation: for a level object that starts inactive, at its first activation.
    void awake() override;

private:
    void GettingAllTitles();
};

// The boards being played: the Level of each object of `levels` that is
// active in the scene, in list order. The scan does not stop at the first
// one, so with several active the last one has the last word.
std::vector<Level*> levelsInPlay(const std::vector<GameObject*>& levels);

}  // namespace tumble
