#pragma once
// The rolling block's controller. It polls the arrow keys, else a pointer
// swipe, every fixed step and starts one roll at a time; each roll tips the
// block 90 degrees (or a little more, for speeds that do not divide 90) about
// one of its bottom edges, one rotation step per frame. Kill volumes start a
// respawn, feature triggers reveal the level's hidden tiles. It says its
// rolls, falls and put-backs as game events (rolling/block_events.h) and
// obeys the undo's PutBlockBack.
//
// Scene contract: the block object carries this component, a kinematic
// RigidBody and its collider; `turningPoints` holds one marker at the middle
// of each of its twelve edges (children of the block, so they roll with it).
// The block's local scale x is its long dimension (2 normally).
//
// A held arrow rolls once at its press and again only once it has been held
// kRepeatDelay from that press; from then on each roll follows the last. A
// press just longer than one roll would otherwise roll twice, the second
// often off the board.

#include <array>
#include <optional>
#include <vector>

#include "rolling/block_events.h"
#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class AdditionalFeatures;
class CanvasScript;
class Collider;
class GameObject;
class Level;
class RigidBody;

// The roll a swipe from `press` to `release` asks for (screen pixels), or
// none for a tap inside the dead zone, a share of the screen's shorter side.
std::optional<RollDirection> swipeRoll(Vec3 press, Vec3 release, Vec2 screen);
// The log line of a swipe's roll: "Left", "Right", "Backward", "Forward".
const char* swipeLogLine(RollDirection direction);

class Player : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    static Player* instance;  // the block created last

    // Start pose, recorded once at start. Re-placements use the active level's
    // start marker, never `startPos`; `startRot` and `startScale` are put back.
    Vec3 startPos;
    Vec3 startScale;
    Quat startRot;
    bool readyTurn = true;  // input gate: a new roll may start
    // Degrees per rotation step and the step of the roll counter; positive.
    int speed = 9;
    // Pivot markers, read by the rolls; every slot should hold a marker.
    std::vector<GameObject*> turningPoints = std::vector<GameObject*>(12, nullptr);

    // Publishes itself and listens for the undo's PutBlockBack.
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;

    // Fall, advert hook after 0.5 s, back on the active level's start marker
    // 2.0 s after the start. Every call makes a full respawn of its own.
    Routine Respawn();
    void WinSound();
    // The screen flow places the block again (level choice, restart, next
    // level) or resets its pose: a respawn cut short by deactivating the
    // block must not leave it dying or falling, so this clears `dying` and
    // makes the body kinematic; a tile effect under way ends, with its
    // tweens, and the controls come back. Call it with the other placement
    // steps; the pose and `readyTurn` stay the caller's business.
    void Placed();
    // True while a respawn runs (the block is falling or about to stand again).
    bool isDying() const { return dying; }
    // Not rolling, falling, moved by an effect or sinking: a roll may start.
    bool atRest() const;

private:
    // Records presses; with `mayRoll`, a release makes a swipe.
    void Swipe(bool mayRoll);
    void SwipeFrom(Vec3 press, Vec3 release);
    Routine Up();
    Routine Down();
    Routine Right();
    Routine Left();
    void TurnCompleted();
    Routine HintBtnPressed();

    Routine Roll(RollDirection direction);
    BlockPose pose() const;
    // The `Level` of every level object active in the scene, in list order.
    std::vector<Level*> activeLevels() const;

    // Follows the arrows' presses; the first held one in poll order that may
    // roll now, or -1.
    int heldArrowToRoll();

    RigidBody* rb = nullptr;
    bool dying = false;
    float fSpeed = 0;
    Vec3 downPos;
    Vec3 upPos;
    Vec3 diffPos;
    CanvasScript* CScript = nullptr;
    AdditionalFeatures* addFeatures = nullptr;
    Level* lvlScript = nullptr;

    // Per arrow in poll order (Up, Down, Right, Left): when its current hold
    // began (-1: not held) and whether that hold has rolled yet.
    std::array<double, 4> pressedAt_{-1, -1, -1, -1};
    std::array<bool, 4> holdRolled_{};

public:
    static constexpr double kRepeatDelay = 0.3;  // seconds from a press to its first repeat
};

}  // namespace tumble
