#pragma once
// The panel flow of a scene of levels shown one at a time: a start panel, a
// continue panel, a next-level panel and an end panel, driven by buttons and
// the Space key. `currentLevel` counts for the run only (no store) and
// survives scene reloads; the two level texts name the level being started.
// The two counters live in the scene's session state (classic::Run), not in
// the class: two scenes in one process count apart. The state dump still
// shows them as GM's class values.
//
// Scene contract: `levels` lists at least one level object, in level order.
// No operation here shows the next-level or end panel, or hides the continue
// panel: the scene's own wiring does (an end marker's text on those panels,
// the continue panel inside the start panel).

#include <vector>

#include "runtime/component.h"

namespace tumble {

class GameObject;
class Text;

namespace classic {
// GM's counters, for the whole run (Scene::session): they outlive scene loads.
struct Run {
    int currentLevel = 1;    // the level being played; 1 at the start of the run
    int numberOfLevels = 0;  // the length of GM's `levels`, set at its creation
};
}  // namespace classic

class GM : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    std::vector<GameObject*> levels;  // element i is level i + 1
    GameObject* startPanel = nullptr;
    GameObject* continuePanel = nullptr;
    GameObject* nextLevelPanel = nullptr;
    GameObject* endPanel = nullptr;
    GameObject* canvas = nullptr;  // the root of the user interface
    Text* levelText = nullptr;           // "Level: N"
    Text* levelCompletedText = nullptr;  // "Level N Completed!"

    // Levels off, their count, the start panel shown; `currentLevel` stays.
    void awake() override;
    // Space on its down frame: start panel -> StartGame, next-level panel ->
    // StartNextLevel, end panel -> scene 0 again.
    void update() override;

    // Buttons.
    void StartGame();       // shows the continue panel; the start panel stays
    void ContinueToGame();  // level 1
    // The level after the current one. After the last there is none: the
    // end panel shows instead and nothing is indexed past `levels`.
    void StartNextLevel();
    void RestartGame();  // loads the scene at index 0 of the game's list

    // "Level: N" and "Level N Completed!" for the current level (also for a
    // course started from the course list).
    void WriteTexts();

private:
    classic::Run& run();
};

}  // namespace tumble
