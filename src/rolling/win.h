#pragma once
// The goal sensor: a trigger child of the block. Entering the hole with the
// block in its normal form (local scale x truncated to 2) runs the
// level-complete sequence; the special tiles "In", "ScaleDown", "ScaleUp" and
// "Slide" take the controls away and hand the block to an effect routine of
// AdditionalFeatures, which gives them back at its own end. While `winning`
// is true every tile is ignored.

#include <string>

#include "rolling/win_state.h"
#include "runtime/component.h"

namespace tumble {

class AdManager;
class AdditionalFeatures;
class CanvasScript;
class GameObject;
class Level;
class Player;

// The class-wide `winning` and `playedLvl` are WinState's (rolling/win_state.h).
class Win : public Component, public WinState {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* nextLevelPanel = nullptr;  // designer-set; nothing reads it
    GameObject* finishedLvl = nullptr;     // designer-set; nothing reads it

    // Wiring, once: the block is the sensor's parent; the singletons must
    // have published themselves in their awake().
    void start() override;
    void onTriggerEnter(Collider& other) override;

    // The sink: 40 frames of -0.05 scale x and -0.025 height, then 0.05 s,
    // then the level-complete panel and the block off. However the routine
    // ends (also cut short by deactivating the block), `winning` ends false.
    Routine Complete();
    // Unlocks the next level, records `playedLvl`, turns every level off and
    // shows the level-complete panel; then the advert hook.
    void TuringLevelCompletePanelOn();
    // For each level object whose own flag is set: key "N+1" := "1", then save.
    void SavingLevels();

private:
    CanvasScript* CScript = nullptr;
    Level* lvlScript = nullptr;  // held, never consulted
    Player* playerScript = nullptr;
    AdditionalFeatures* addFeatures = nullptr;
    AdManager* adsManager = nullptr;
    GameObject* playerObj = nullptr;
};

}  // namespace tumble
