#pragma once
// The player's settings, one panel for every game (scenes/settings.json):
// sound, music, reduced motion and which control hints to show. Each
// choice is stored at once under its "play." key (shell/play_keys.h) and
// applied to the scene, so it holds across runs and in every game.
//
// Scene contract: on the panel object itself; its buttons call the
// operations below. Whoever opens it calls Open(), which shows it with
// its labels up to date.

#include <string>

#include "runtime/component.h"

namespace tumble {

class GameObject;
class Scene;
class Text;

namespace play {
// The stored sound and reduced-motion settings, applied to the scene (the
// app calls it once a run's first scene is loaded; the panel on every change).
void applyStoredSettings(Scene& scene);
bool musicOn(Scene& scene);
// "auto" (the last device used), "touch" or "keys"; "auto" when not stored or unknown.
std::string hintsSetting(Scene& scene);
}  // namespace play

class SettingsPanel : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Text* soundTxt = nullptr;
    Text* musicTxt = nullptr;
    Text* motionTxt = nullptr;
    // The three hint choices; the stored one is drawn chosen.
    GameObject* hintsAuto = nullptr;
    GameObject* hintsTouch = nullptr;
    GameObject* hintsKeys = nullptr;
    AudioClip music;  // the game's music loop, started again when music is turned on ("" for none)

    void Open();
    bool open() const;

    void Close();
    void ToggleSound();
    void ToggleMusic();
    void ToggleMotion();
    void HintsAuto();
    void HintsTouch();
    void HintsKeys();

private:
    void setHints(const char* value);
    void refresh();
};

}  // namespace tumble
