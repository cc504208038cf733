#pragma once
// The win of a paint level. Every frame it counts the active paint tiles
// (objects tagged "Die"); the first frame that finds none starts the win
// sequence, once per scene: `Blast` shows, the stored paint-level counter
// ("Level", default 1) goes up by one and LevelWon is said
// (paint/paint_events.h), an interstitial advert is asked for 1.5 s later
// and the win screen `GameWin` shows 1 s after that. Its buttons
// call `playNext` (the scene "Level" + `NextLevel`) and `GoHome` ("Menu").
//
// Scene contract: `GameWin` and `Blast` name objects (checked at load).

#include "runtime/component.h"

namespace tumble {

class GameObject;

class LevelManager : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    int TotalCube = 0;
    GameObject* GameWin = nullptr;
    GameObject* Blast = nullptr;
    int CurrentLevel = 0;
    int NextLevel = 0;
    bool Win = false;

    void start() override;
    void update() override;
    void playNext();
    void GoHome();

    static constexpr double kAdvertDelay = 1.5;
    static constexpr double kScreenDelay = 1.0;

private:
    Routine GameWinScreen();
    Routine ShowWinScreen();
};

// The paint-level counter of the progress store: the number of the paint
// level to be played next.
namespace paint {
inline constexpr const char* kCounterKey = "Level";
int readCounter(const Scene& scene);
}  // namespace paint

}  // namespace tumble
