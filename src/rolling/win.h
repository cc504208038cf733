#pragma once
// The goal sensor: a trigger child of the block. Entering the hole with the
// block in its normal form (local scale x truncated to 2) runs the
// level-complete sequence; the special tiles "In", "ScaleDown", "ScaleUp" and
// "Slide" take the controls away and hand the block to an effect routine of
// AdditionalFeatures, which gives them back at its own end. While `winning`
// is true every tile is ignored.

#include <string>

#include "runtime/component.h"

namespace tumble {

class AdManager;
class AdditionalFeatures;
class CanvasScript;
class GameObject;
class Level;
class Player;
class Scene;

// Win's class-wide values live in the Scene, not in statics, so two scenes in
// one process never share them; the state dump shows them as Win's class
// values `winning` and `playedLvl`. Neither is stored.
struct WinState {
    // True while a level-complete sequence runs; the block takes no input
    // then. The loaded scene's (Scene::state): a scene that loads never
    // starts in the middle of a win.
    bool winning = false;
};
struct WinRecord {
    // Number of the level completed last (0 before the first completion);
    // CanvasScript::Next enters `levels[playedLvl]`. The run's
    // (Scene::session): it keeps its value across scene loads.
    int playedLvl = 0;
};

class Win : public Component {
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

    // The values above, of the scene a component runs in.
    static bool winning(const Scene& scene);
    static int playedLvl(const Scene& scene);

private:
    CanvasScript* CScript = nullptr;
    Level* lvlScript = nullptr;  // held, never consulted
    Player* playerScript = nullptr;
    AdditionalFeatures* addFeatures = nullptr;
    AdManager* adsManager = nullptr;
    GameObject* playerObj = nullptr;
};

}  // namespace tumble
