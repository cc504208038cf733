#pragma once
// A course for the pivot block on the pivot world: level "L" with tiles on
// the cells (0..3, 0), the end marker on (3, 0), a kill volume at y = -7,
// and the block, with its course keeper, and its spare under the level.

#include "classic/block_keeper.h"
#include "classic/end_script.h"
#include "pivot_world.h"
#include "runtime/instantiate.h"
#include "runtime/widgets.h"

namespace pivotworld {

struct Course : PivotWorld {
    Course() {
        level = scene->createObject("L");
        pivot->setParent(level);
        block->setParent(level);
        block->setTag("End");
        GameObject* tiles = scene->createObject("Course", level);
        for (int x = 0; x <= 3; ++x) scene->createObject("T" + std::to_string(x), tiles)->setPosition({float(x), -0.1f, 0});
        marker = scene->createObject("EndMarker", level);
        marker->setPosition({3, 0, 0});
        auto* volume = marker->addComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {0.7f, 0.45f, 0.7f};
        volume->center = {0, 0.3f, 0};
        endScript = marker->addComponent<EndScript>();
        endScript->completedTxt = scene->createObject("Done")->addComponent<Text>();
        endScript->completedTxt->gameObject().setActive(false);
        GameObject* kill = scene->createObject("Kill", level);
        kill->setTag("Die");
        kill->setPosition({0, -7, 0});
        auto* killBox = kill->addComponent<BoxCollider>();
        killBox->isTrigger = true;
        killBox->size = {60, 2, 60};

        keeper = block->addComponent<BlockKeeper>();
        keeper->level = level;
        keeper->course = tiles;
        keeper->endMarker = marker;
        GameObject* spare = instantiate(*block, level);
        spare->setName("Spare");
        keeper->spare = spare;
    }
    // The level's live block (the first active object named Block).
    GameObject* current() const {
        for (GameObject* o : scene->allObjects())
            if (o->name() == "Block" && o->activeInHierarchy()) return o;
        return nullptr;
    }

    GameObject *level = nullptr, *marker = nullptr;
    EndScript* endScript = nullptr;
    BlockKeeper* keeper = nullptr;
};

}  // namespace pivotworld
