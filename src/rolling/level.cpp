/*
 * Gathers a board's tile lists from its parent objects when the component wakes, and picks out the
 * boards in play for the screen controller, the hint button and the block. Activity is read from
 * the scene at each call, so the result reflects the moment of asking.
 */
#include "rolling/level.h"

#include "runtime/game_object.h"

namespace tumble {

Level* Level::instance = nullptr;

const TypeInfo& Level::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Level>("Level")
                                     .field("tilesParent", &Level::tilesParent)
                                     .field("wallsParent", &Level::wallsParent)
                                     .field("featureTilesParent", &Level::featureTilesParent)
                                     .field("playerPos", &Level::playerPos)
                                     .field("tiles", &Level::tiles)
                                     .field("featuredTiles", &Level::featuredTiles)
                                     .field("lvlHints", &Level::lvlHints)
                                     .classValue("instance", &Level::instance);
    return info;
}

void Level::awake() {
    publish(instance);
    GettingAllTitles();
}

void Level::GettingAllTitles() {
    // Emptied first, so the lists hold just the children found now and nothing entered beforehand.
    tiles.clear();
    featuredTiles.clear();
    // Every level sets `tilesParent`; without one the board simply has no tiles.
    if (tilesParent)
        for (GameObject* child : tilesParent->children())
            if (!child->name().empty()) tiles.push_back(child);
    // Feature tiles are hidden until revealed, so inactive ones count too.
    if (featureTilesParent)
        for (GameObject* child : featureTilesParent->children()) featuredTiles.push_back(child);
}

// Empty slots, inactive objects and objects without a Level are dropped, so positions in the
// result do not match level numbers: with only level 3 active, its board is element 0. The
// pointers are never null.
std::vector<Level*> levelsInPlay(const std::vector<GameObject*>& levels) {
    std::vector<Level*> out;
    for (GameObject* level : levels)
        if (level && level->activeInHierarchy())
            if (auto* board = level->getComponent<Level>()) out.push_back(board);
    return out;
}

}  // namespace tumble
