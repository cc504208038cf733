#pragma once
// The screen controller as the rest of the rolling-block game sees it: the
// scene references of CanvasScript that other components use.
// CanvasScript derives from it and fills these fields from the scene; the
// block and the level-complete sequence reach them here, so they need not
// see the screen flow. `CanvasScript::instance` is the `instance` below.

#include <vector>

#include "runtime/component.h"

namespace tumble {

class AudioSource;
class GameObject;
class Text;

class ScreenController : public Component {
public:
    // Named after the one component that fulfils it: a scene that points a
    // reference of this kind at another object is told what belongs there.
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<ScreenController>("CanvasScript");
        return info;
    }

    inline static ScreenController* instance = nullptr;  // the screen controller created last

    AudioSource* audioSource = nullptr;  // plays the one-shot sounds below
    AudioClip fail;                      // the block falls
    AudioClip complete;                  // a level is completed
    AudioClip swipe;                     // after each roll
    GameObject* inGamePanel = nullptr;
    GameObject* lvlCompletePanel = nullptr;
    GameObject* player = nullptr;     // the block, carrying Player
    Text* lvlNumTxt = nullptr;        // the finished level's number, written by Win
    std::vector<GameObject*> levels;  // element i is level i + 1
};

}  // namespace tumble
