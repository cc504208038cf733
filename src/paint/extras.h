#pragma once
// What the paint scenes show beyond the specified components: the floor
// taking the colour of the cube that ate its paint, the moves counter, the
// "all levels done" state and the win burst.

#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class GameObject;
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
// start, then the count each CubesMoved brings, in the phase of the step.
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

}  // namespace tumble
