#pragma once
// What happens in the rolling-block game, said as game events (runtime/events.h)
// by the component it happens to, for whoever cares: the shell counts moves,
// keeps the undo history, gives stars and marks the hint button from these
// alone. Plain structs; the scene delivers them at the end of the phase in
// which they were posted, in post order.
//
// Who says what, and when:
//   RollStarted      Player, in the fixed step whose input starts a roll,
//                    before its first rotation step.
//   RollEnded        Player, in the routine step that ends the roll (also
//                    when a fall or the level's completion has taken the
//                    block meanwhile: then it re-arms nothing). A roll cut
//                    off by switching the block off (Restart, the
//                    selection) says no end.
//   BlockFell        Player for a kill volume, at the contact; Breakable for
//                    a breaking tile, one frame after the contact, as the
//                    block's respawn begins. Each starts one respawn.
//   BlockPlaced      CanvasScript after entering a level, Restart and Next;
//                    Player when a respawn puts the block on the start.
//   EffectStarted    AdditionalFeatures as an effect begins to move the
//                    block (the block has no controls until its end), and
//                    for the reveal, at once followed by its EffectEnded.
//   EffectEnded      AdditionalFeatures as the effect gives the controls
//                    back, or when a placement cuts it short.
//   LevelCompleting  Win, in the fixed step in which the hole accepts the block.
//   LevelFinished    Win, as the level-complete panel shows (the sink is over).
//   SelectionShown   CanvasScript, each time the level selection opens.
//   LevelLocked      CanvasScript, when a locked level's button is pressed.
//   HintsShown       InGame, when the hint button shows the level's hints.
//
// In order, for one roll: RollStarted, then RollEnded when the turn is done
// (ten frames at speed 9). What the block meets on the way is said between
// the two, at the fixed step that sees the contact: BlockFell for a kill
// volume, EffectStarted and EffectEnded of the reveal. What it meets where
// the roll ends (a special tile, the hole) is seen at the first fixed step
// after the last turn, so its EffectStarted or LevelCompleting comes just
// before RollEnded, or just after it when the frame that ends the roll runs
// no fixed step. Then EffectEnded when the effect gives the controls back
// (overlapping effects each say their own), BlockPlaced (Respawn) 2 s after
// each BlockFell, LevelFinished 40 frames and 0.05 s after LevelCompleting.
// A placement by the screens (BlockPlaced) follows the EffectEnded of every
// effect it cut short.
//
// Two requests go the other way: PutBlockBack, posted by the shell's undo,
// and RollKeptPress, posted by the block's PressKeeper; the block obeys each
// only while it is at rest.

#include <vector>

#include "runtime/math.h"

namespace tumble {

class GameObject;

// The block's pose: world position and rotation, local scale (x is its long side).
struct BlockPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Up tips the block toward +z, Down toward -z, Right toward +x, Left toward -x.
enum class RollDirection { Up, Down, Right, Left };

struct RollStarted {
    RollDirection direction;
    BlockPose from;  // the block at rest before the roll
};

struct RollEnded {
    RollDirection direction;
    BlockPose from;  // as in RollStarted
    BlockPose to;    // where the roll left it
};

enum class FallCause { KillVolume, BreakingTile };

struct BlockFell {
    FallCause cause;
};

enum class PlaceCause { LevelEntry, Restart, Next, Respawn };

struct BlockPlaced {
    PlaceCause cause;
    // The level object being played (the last one active in the level list)
    // and its number; null and 0 when there is none, or no number.
    GameObject* board = nullptr;
    int level = 0;
};

enum class TileEffect { DropThrough, Shrink, Grow, Slide, Reveal };

struct EffectStarted {
    TileEffect effect;
};

struct EffectEnded {
    TileEffect effect;
    bool cutShort = false;  // a placement ended it before its time
};

struct LevelCompleting {};

struct LevelFinished {
    int level = 0;   // the finished level's number (Win's playedLvl)
    int levels = 0;  // how many levels the set has
};

// One level button as the selection shows it.
struct LevelButtonState {
    GameObject* button = nullptr;
    int level = 0;  // the number its name stands for; 0 for none
    bool unlocked = false;
};

struct SelectionShown {
    std::vector<LevelButtonState> buttons;
    int levels = 0;  // how many levels the set has
};

struct LevelLocked {
    int level = 0;  // the level whose button was pressed
};

struct HintsShown {
    GameObject* button = nullptr;  // the pressed hint button, now disabled; may be null
};

// Undo: put the block back in this pose. The block obeys only at rest (no
// roll, fall, effect or completion under way) and ignores it otherwise.
struct PutBlockBack {
    BlockPose pose;
};

// A press (an arrow key or a swipe) made while the block could not roll,
// played now that it can. The block obeys only at rest, as for PutBlockBack,
// so a roll that started meanwhile (a key still held) wins.
struct RollKeptPress {
    RollDirection direction;
    bool swipe = false;  // a swipe says its log line as it rolls
};

}  // namespace tumble
