#pragma once
// What the paint scenes show beyond the game's own rules: the floor
// taking the colour of the cube that ate its paint, the moves counter, the
// "all levels done" state, the win burst, the knock of a refused step and
// the arrow keys.

#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class GameObject;
class NewInput;
class Text;

// On a cube: a paint tile it eats leaves its floor cell (the tile's parent)
// in the cube's colour, as soon as PaintEaten is heard (in the same fixed step).
class PaintTrail : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Color color{1, 1, 1, 1};

    void awake() override;
};

// The level's moves, as the cube-movement service counts them: its count at
// start, then the count each CubesMoved (or an undo's CubesPutBack) brings,
// in the phase of the step.
class PaintHud : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Text* moves = nullptr;
    int shown = -1;

    void awake() override;
    void start() override;

private:
    void show(int n);
};

// Once the stored counter names no paint level (every level is done), hides
// `hide` (the button that would load it, the label naming it), shows `show`
// and offers `Replay`, which plays the level after this scene's, or the first.
class AllLevelsDone : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    std::vector<GameObject*> hide;
    GameObject* show = nullptr;
    Text* replayLabel = nullptr;
    bool done = false;

    void start() override;
    void Replay();

    // The scene `Replay` loads: "Level" + the number after this scene's, when the game has it, else "Level1".
    std::string replayScene() const;
};

// The win effect: when shown, its children fly out from its centre and shrink away.
class Burst : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    float spread = 4;
    float duration = 1.2f;

    void start() override;
};

// A step that no cube took (CubesBlocked, from the wall test or the
// service) is felt: the cubes lean toward what stopped them and `clip`
// plays, the knock every game gives a refused move.
class PaintBump : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    AudioClip clip{"bump"};

    void awake() override;
};

// On the object with NewInput: the arrow keys step the cubes as W, S, A and
// D do (Up as W, Down as S, Left as A, Right as D), wall test and all, after
// the letters of the same frame.
class PaintArrows : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    void start() override;
    void update() override;

private:
    NewInput* keys_ = nullptr;
};

}  // namespace tumble
