#pragma once
// A small rolling-block scene built in code on the shared test world (the
// real engine, Bullet, the Tweener, a recording in-memory store), one 1/60 s
// frame at a time.
// Shared by the rolling-block tests (header only: each folder is its
// own test binary).
//
// Layout:
//   Canvas      CanvasScript + AudioSource; panels Menu (Play), LevelSelection
//               (one button per level, named by number, with an Image),
//               InGame (Label, Hint, Restart) and LevelComplete (Number, Next,
//               Levels)
//   Hints       InGame, `lvls` = the level objects
//   Effects     AdditionalFeatures
//   Ads         AdManager
//   "1".."N"    level objects at x = 20 * (i - 1), each with a Level: Start
//               marker at local (1, 0, 2), Walls (Wall0, Wall1), FeatureTiles
//               (F0 at local (2, 0, 0), F1 at local (3, 0, -2), both hidden),
//               Hints (Hint0, Hint1, hidden). Only level 1 is active at load.
//   Block       upright (scale (2, 1, 1), Euler (0, 0, 90)) 1 unit above level
//               1's start marker: Player, kinematic RigidBody, solid box; its
//               child Sensor (Win, small trigger) sits 0.1 above the block's
//               bottom face.
// Tiles made by `tile()` are trigger slabs covering y = 0 .. 0.2 around the
// sensor's height, whatever height their object has.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/bullet_physics.h"
#include "rolling/ad_manager.h"
#include "rolling/additional_features.h"
#include "rolling/canvas_script.h"
#include "rolling/in_game.h"
#include "rolling/level.h"
#include "rolling/player.h"
#include "rolling/win.h"
#include "runtime/audio.h"
#include "runtime/memory_store.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"
#include "runtime/widgets.h"
#include "support/recording_trace.h"
#include "support/test_world.h"

namespace blockworld {

using namespace tumble;

using testsupport::RecordingTrace;
using testsupport::TraceLine;

// A memory store that also keeps the order of writes and saves.
class RecordingStore : public MemoryStore {
public:
    void setString(std::string_view key, std::string_view value) override {
        journal.push_back("set " + std::string(key) + "=" + std::string(value));
        MemoryStore::setString(key, value);
    }
    void save() override { journal.push_back("save"); }
    std::vector<std::string> journal;
};

// Notes the scene time at which the goal sensor first touches its tile.
class ContactProbe : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<ContactProbe>("ContactProbe");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    void onTriggerEnter(Collider& other) override {
        if (enteredAt < 0 && other.gameObject().getComponent<Win>()) enteredAt = scene().time();
    }
    double enteredAt = -1;
};

using testsupport::expectNear;
using testsupport::expectSameRotation;

class BlockWorld : public testsupport::TestWorld {
public:
    static constexpr Vec3 kStartOffset{1, 0, 2};  // start marker, local to its level

    // `levelNames` names the level objects in `levels` order (default "1".."N").
    explicit BlockWorld(int levelCount = 3, std::vector<std::string> levelNames = {})
        : TestWorld(std::make_unique<RecordingStore>()), store(static_cast<RecordingStore&>(*storage)) {
        if (levelNames.empty())
            for (int i = 1; i <= levelCount; ++i) levelNames.push_back(std::to_string(i));

        Scene& s = *scene;
        s.beginLoad();

        canvas = s.createObject("Canvas");
        audio = canvas->addComponent<AudioSource>();
        cs = canvas->addComponent<CanvasScript>();
        menu = s.createObject("Menu", canvas);
        playBtn = button(menu, "Play", canvas, "Play");
        selection = s.createObject("LevelSelection", canvas);
        inGame = s.createObject("InGame", canvas);
        label = s.createObject("Label", inGame)->addComponent<Text>();
        complete = s.createObject("LevelComplete", canvas);
        number = s.createObject("Number", complete)->addComponent<Text>();
        restartBtn = button(inGame, "Restart", canvas, "Restart");
        nextBtn = button(complete, "Next", canvas, "Next");
        levelsBtn = button(complete, "Levels", canvas, "LevelSelection");

        GameObject* hints = s.createObject("Hints");
        inGameScript = hints->addComponent<InGame>();
        hintBtn = button(inGame, "Hint", hints, "HintBtnPressed");
        features = s.createObject("Effects")->addComponent<AdditionalFeatures>();
        ads = s.createObject("Ads")->addComponent<AdManager>();

        for (std::size_t i = 0; i < levelNames.size(); ++i) {
            GameObject* level = s.createObject(levelNames[i]);
            level->setPosition({20.0f * static_cast<float>(i), 0, 0});
            auto* board = level->addComponent<Level>();
            board->tilesParent = s.createObject("Tiles", level);
            board->playerPos = s.createObject("Start", level);
            board->playerPos->setLocalPosition(kStartOffset);
            board->wallsParent = s.createObject("Walls", level);
            s.createObject("Wall0", board->wallsParent);
            s.createObject("Wall1", board->wallsParent);
            board->featureTilesParent = s.createObject("FeatureTiles", level);
            for (Vec3 at : {Vec3{2, 0, 0}, Vec3{3, 0, -2}}) {
                GameObject* f = s.createObject("F" + std::to_string(board->featureTilesParent->children().size()),
                                               board->featureTilesParent);
                f->setLocalPosition(at);
                f->setActive(false);
            }
            GameObject* hintsParent = s.createObject("Hints", level);
            for (const char* name : {"Hint0", "Hint1"}) {
                GameObject* h = s.createObject(name, hintsParent);
                h->setActive(false);
                board->lvlHints.push_back(h);
            }
            level->setActive(i == 0);
            levels.push_back(level);
            buttons.push_back(levelButton(levelNames[i]));
        }

        block = s.createObject("Block");
        block->setPosition(levels[0]->position() + kStartOffset + Vec3{0, 1, 0});
        block->setEulerAngles({0, 0, 90});
        block->setLocalScale({2, 1, 1});
        player = block->addComponent<Player>();
        body = block->addComponent<RigidBody>();
        block->addComponent<BoxCollider>();
        sensor = s.createObject("Sensor", block);
        sensor->setLocalPosition({-0.45f, 0, 0});
        win = sensor->addComponent<Win>();
        auto* sensorBox = sensor->addComponent<BoxCollider>();
        sensorBox->isTrigger = true;
        sensorBox->size = {0.1f, 0.1f, 0.1f};

        cs->audioSource = audio;
        cs->fail = {"fail"};
        cs->complete = {"complete"};
        cs->swipe = {"swipe"};
        cs->menuPanel = menu;
        cs->inGamePanel = inGame;
        cs->lvlCompletePanel = complete;
        cs->lvlSelectionPanle = selection;
        cs->player = block;
        cs->lvlNumTxt = number;
        cs->ingameLvlTxt = label;
        cs->levels = levels;
        cs->lvlsBtns = buttons;
        inGameScript->lvls = levels;

        s.endLoad();
        frames(2);  // every start has run, and one fixed step
    }

    // Win's values, kept in this world's scene.
    bool winning() const { return Win::winning(*scene); }
    void setWinning(bool on) { scene->state<WinState>().winning = on; }
    int& playedLvl() { return scene->session<WinRecord>().playedLvl; }

    // --- tiles ----------------------------------------------------------------
    // A trigger tile with `tag` whose object stands at `at`; its volume is
    // the slab y = 0 .. 0.2 around (at.x, at.z). `child` names a first child.
    GameObject* tile(const std::string& tag, Vec3 at, const std::string* child = nullptr) {
        GameObject* t = scene->createObject(tag + "Tile" + std::to_string(++tiles_));
        t->setTag(tag);
        t->setPosition(at);
        if (child) scene->createObject(*child, t);
        auto* box = t->addComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.9f, 0.2f, 0.9f};
        box->center = {0, 0.1f - at.y, 0};
        lastProbe = t->addComponent<ContactProbe>();
        return t;
    }
    GameObject* tileUnderBlock(const std::string& tag, const std::string* child = nullptr) {
        Vec3 p = block->position();
        return tile(tag, {p.x, 0, p.z}, child);
    }
    // Runs frames until the last tile made is touched; returns the scene time of the touch.
    double touch() {
        EXPECT_LE(runUntil([&] { return lastProbe->enteredAt >= 0; }, 30), 30) << "the tile was never touched";
        return lastProbe->enteredAt;
    }
    // Puts the block upright at (x, 1, z) (or shrunk at (x, 0.5, z)) as a placement would.
    void standAt(float x, float z, bool shrunk = false) {
        block->setLocalScale({shrunk ? 1.0f : 2.0f, 1, 1});
        block->setPosition({x, shrunk ? 0.5f : 1.0f, z});
    }

    // --- screens --------------------------------------------------------------
    bool press(GameObject* o) { return scene->press(*o); }
    bool pressLevel(int n) { return press(buttons[static_cast<std::size_t>(n - 1)]); }
    // The hole under the block; returns once the level-complete panel shows.
    void completeLevel() {
        GameObject* hole = tileUnderBlock("Hole");
        touch();
        EXPECT_LE(runUntil([&] { return complete->activeSelf(); }, 120), 120) << "no level-complete panel";
        scene->destroy(hole);
    }
    std::vector<std::string> activeLevels() const {
        std::vector<std::string> out;
        for (GameObject* l : levels)
            if (l->activeSelf()) out.push_back(l->name());
        return out;
    }
    Vec3 startOf(int n) const { return levels[static_cast<std::size_t>(n - 1)]->position() + kStartOffset; }
    Level* board(int n) const { return levels[static_cast<std::size_t>(n - 1)]->getComponent<Level>(); }
    // Holds Up until a roll has started and ended; false if either never happens.
    bool rollsOnce() {
        input.pressKey(Key::Up);
        bool started = runUntil([&] { return !player->readyTurn; }, 10) <= 10;
        input.releaseKey(Key::Up);
        return started && runUntil([&] { return player->readyTurn; }, 120) <= 120;
    }
    bool playerField(const char* name) const {
        const FieldInfo* f = Player::typeInfo().findField(name);
        EXPECT_NE(f, nullptr) << name;
        return f ? std::get<bool>(f->get(*player)) : false;
    }


    RecordingStore& store;

    GameObject *canvas = nullptr, *menu = nullptr, *selection = nullptr, *inGame = nullptr, *complete = nullptr;
    GameObject *playBtn = nullptr, *restartBtn = nullptr, *nextBtn = nullptr, *levelsBtn = nullptr, *hintBtn = nullptr;
    AudioSource* audio = nullptr;
    CanvasScript* cs = nullptr;
    Text *label = nullptr, *number = nullptr;
    InGame* inGameScript = nullptr;
    AdditionalFeatures* features = nullptr;
    AdManager* ads = nullptr;
    std::vector<GameObject*> levels, buttons;
    GameObject *block = nullptr, *sensor = nullptr;
    Player* player = nullptr;
    RigidBody* body = nullptr;
    Win* win = nullptr;
    ContactProbe* lastProbe = nullptr;

private:
    GameObject* button(GameObject* parent, const std::string& name, GameObject* target, const std::string& op) {
        GameObject* b = scene->createObject(name, parent);
        auto* widget = b->addComponent<Button>();
        widget->target = target;
        widget->operation = op;
        return b;
    }
    GameObject* levelButton(const std::string& name) {
        GameObject* b = button(selection, name, canvas, "LevelButtonPress");
        b->addComponent<Image>();
        return b;
    }
    int tiles_ = 0;
};

}  // namespace blockworld
