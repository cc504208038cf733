// Entering a level: from the click on a level button to the block standing
// on the board, on a scene of 30 levels of 5 x 5 tiles each. Goal: under 1 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rolling/ad_manager.h"
#include "rolling/additional_features.h"
#include "rolling/canvas_script.h"
#include "rolling/level.h"
#include "rolling/player.h"
#include "rolling/win.h"
#include "runtime/audio.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "support/scene_world.h"

using namespace tumble;

namespace {

// Builds a level-selection scene in code and times the way into a level through the widgets a
// player would click. The fixture wires one canvas, a board and a button per level, and a single
// block that all levels share. Each pass calls Play untimed to return to the selection, then times
// a press on the next button. One benchmark stops once the block's position can be read, the other
// goes on through two frames.
constexpr int kLevels = 30;
constexpr int kBoardSide = 5;

struct ThirtyLevels : testsupport::TestWorld {
    CanvasScript* cs = nullptr;
    GameObject* block = nullptr;
    std::vector<GameObject*> buttons;

    ThirtyLevels() : TestWorld(testsupport::Trace::Off) {
        Scene& s = *scene;
        s.beginLoad();

        GameObject* canvas = s.createObject("Canvas");
        auto* audio = canvas->addComponent<AudioSource>();
        cs = canvas->addComponent<CanvasScript>();
        cs->audioSource = audio;
        cs->menuPanel = s.createObject("Menu", canvas);
        cs->lvlSelectionPanle = s.createObject("LevelSelection", canvas);
        cs->inGamePanel = s.createObject("InGame", canvas);
        cs->ingameLvlTxt = s.createObject("Label", cs->inGamePanel)->addComponent<Text>();
        cs->lvlCompletePanel = s.createObject("LevelComplete", canvas);
        cs->lvlNumTxt = s.createObject("Number", cs->lvlCompletePanel)->addComponent<Text>();
        s.createObject("Effects")->addComponent<AdditionalFeatures>();
        s.createObject("Ads")->addComponent<AdManager>();

        for (int i = 1; i <= kLevels; ++i) {
            // One number names the level object, its button and its storage key, so the three must
            // stay in step: level 7 uses "7" for each.
            std::string name = std::to_string(i);
            GameObject* level = s.createObject(name);
            // Levels stand 30 apart along x and a board is only 5 wide, so the colliders of
            // neighbouring levels never meet.
            level->setPosition({30.0f * static_cast<float>(i), 0, 0});
            auto* board = level->addComponent<Level>();
            board->tilesParent = s.createObject("Tiles", level);
            for (int x = 0; x < kBoardSide; ++x)
                for (int z = 0; z < kBoardSide; ++z) {
                    GameObject* t = s.createObject("T" + std::to_string(x) + "_" + std::to_string(z),
                                                   board->tilesParent);
                    // Half the 0.1 thickness below zero puts the tile's top at height 0, the
                    // height of Start.
                    t->setLocalPosition({static_cast<float>(x), -0.05f, static_cast<float>(z)});
                    t->addComponent<BoxCollider>()->size = {1, 0.1f, 1};
                }
            board->playerPos = s.createObject("Start", level);
            // Tiles run from 0 to 4 on both axes, so this is the middle one.
            board->playerPos->setLocalPosition({2, 0, 2});
            board->wallsParent = s.createObject("Walls", level);
            board->featureTilesParent = s.createObject("FeatureTiles", level);
            cs->levels.push_back(level);

            GameObject* button = s.createObject(name, cs->lvlSelectionPanle);
            button->addComponent<Image>();
            auto* widget = button->addComponent<Button>();
            // A press finds its handler by this target and operation name, so the string must
            // match what the canvas answers to.
            widget->target = canvas;
            widget->operation = "LevelButtonPress";
            cs->lvlsBtns.push_back(button);
            buttons.push_back(button);
            storage->setString(name, "1");
        }

        block = s.createObject("Block");
        // The quarter turn about z stands the block's long side, local x at scale 2, upright.
        block->setEulerAngles({0, 0, 90});
        block->setLocalScale({2, 1, 1});
        block->addComponent<Player>();
        block->addComponent<RigidBody>();
        block->addComponent<BoxCollider>();
        GameObject* sensor = s.createObject("Sensor", block);
        // The parent's scale applies here: -0.45 becomes 0.9 below the centre of the standing
        // block, and the 0.1 box becomes 0.2 tall, so it ends exactly at the block's lower end,
        // 1.0 down.
        sensor->setLocalPosition({-0.45f, 0, 0});
        sensor->addComponent<Win>();
        auto* box = sensor->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.1f, 0.1f, 0.1f};
        cs->player = block;

        s.endLoad();
        for (int i = 0; i < 3; ++i) s.frame(kFrame);
        // Every level awake once, as after a first visit.
        for (GameObject* button : buttons) {
            // The same Play and press as in a timed pass, so first-visit work is done before
            // timing starts. The walk ends on the last level, and the first timed press, on level
            // 1, is therefore a real change of level.
            cs->Play();
            s.press(*button);
            s.frame(kFrame);
        }
    }
};

void BM_LevelButtonToBlockPlaced(benchmark::State& state) {
    ThirtyLevels world;
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.cs->Play();  // back on the selection: every level and the block off
        GameObject* button = world.buttons[next];
        // Wraps after the last button, so successive passes enter different levels.
        next = (next + 1) % world.buttons.size();
        state.ResumeTiming();
        world.scene->press(*button);
        // Reading the position gives the pass a result the compiler must keep.
        benchmark::DoNotOptimize(world.block->position());
    }
}
BENCHMARK(BM_LevelButtonToBlockPlaced)->Unit(benchmark::kMicrosecond);

// The same, up to the end of the first frame on the board (physics sees the
// block on the new level's tiles).
void BM_LevelButtonThroughFirstFrame(benchmark::State& state) {
    ThirtyLevels world;
    std::size_t next = 0;
    for (auto _ : state) {
        // Leaving the previous level is kept out of the figure; the press and both frames are in
        // it.
        state.PauseTiming();
        world.cs->Play();
        GameObject* button = world.buttons[next];
        next = (next + 1) % world.buttons.size();
        state.ResumeTiming();
        world.scene->press(*button);
        world.scene->frame(ThirtyLevels::kFrame);
        world.scene->frame(ThirtyLevels::kFrame);  // one of the two runs a fixed step
    }
}
BENCHMARK(BM_LevelButtonThroughFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
