/*
 * Stores the player's choices and keeps the panel's labels in line with them. The toggles write
 * the store, bring the scene's sound, motion or music into line and end in refresh, which reads
 * the values afresh; a hint choice touches the store alone. Sound and reduced motion are read back
 * from the scene, music and hints from the store. Without a store, reads give the defaults and
 * writes are dropped.
 */
#include "shell/settings.h"

#include <array>

#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/panels.h"
#include "shell/play_keys.h"

namespace tumble {

namespace {

int setting(Scene& scene, const char* key, int absent) {
    ProgressStore* store = scene.services().store;
    return store ? store->getInt(key, absent) : absent;
}

void store(Scene& scene, const char* key, int value) {
    if (ProgressStore* s = scene.services().store) s->setInt(key, value);
}

const char* onOff(bool on) { return on ? "on" : "off"; }

// The hint choices, as stored and as their buttons say them.
struct HintChoice {
    const char* value;
    const char* label;
    // A pointer to member, so one constant table serves whichever panel refresh runs on.
    GameObject* SettingsPanel::*button;
};
constexpr std::array<HintChoice, 3> kHintChoices = {{
    {"auto", "Automatic", &SettingsPanel::hintsAuto},
    {"touch", "Touch", &SettingsPanel::hintsTouch},
    {"keys", "Keys", &SettingsPanel::hintsKeys},
}};

}  // namespace

namespace play {

// A key not stored yet counts as sound on and reduced motion off. Any stored number but 0 means
// on.
void applyStoredSettings(Scene& scene) {
    scene.setSoundOn(setting(scene, kSoundKey, 1) != 0);
    scene.setReducedMotion(setting(scene, kReducedMotionKey, 0) != 0);
}

bool musicOn(Scene& scene) { return setting(scene, kMusicKey, 1) != 0; }

// Only a value from the table gets out, so exactly one choice is ticked: a stored "pad" comes back
// as "auto", as does a missing store.
std::string hintsSetting(Scene& scene) {
    ProgressStore* s = scene.services().store;
    std::string value = s ? s->getString(kHintsKey) : "";
    for (const HintChoice& c : kHintChoices)
        if (value == c.value) return value;
    return "auto";
}

}  // namespace play

const TypeInfo& SettingsPanel::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<SettingsPanel>("SettingsPanel")
                                     .field("soundTxt", &SettingsPanel::soundTxt)
                                     .field("musicTxt", &SettingsPanel::musicTxt)
                                     .field("motionTxt", &SettingsPanel::motionTxt)
                                     .field("hintsAuto", &SettingsPanel::hintsAuto).needs<Button>()
                                     .field("hintsTouch", &SettingsPanel::hintsTouch).needs<Button>()
                                     .field("hintsKeys", &SettingsPanel::hintsKeys).needs<Button>()
                                     .field("music", &SettingsPanel::music)
                                     .op("Close", &SettingsPanel::Close)
                                     .op("ToggleSound", &SettingsPanel::ToggleSound)
                                     .op("ToggleMusic", &SettingsPanel::ToggleMusic)
                                     .op("ToggleMotion", &SettingsPanel::ToggleMotion)
                                     .op("HintsAuto", &SettingsPanel::HintsAuto)
                                     .op("HintsTouch", &SettingsPanel::HintsTouch)
                                     .op("HintsKeys", &SettingsPanel::HintsKeys);
    return info;
}

// Labels are written only here and after a change, so showing the panel by setActive alone could
// leave old words on it.
void SettingsPanel::Open() {
    gameObject().setActive(true);
    refresh();
}

// A panel that is on under a parent that is off counts as closed.
bool SettingsPanel::open() const { return gameObject().activeInHierarchy(); }

void SettingsPanel::Close() { gameObject().setActive(false); }

void SettingsPanel::ToggleSound() {
    // The new value is the opposite of what the scene does now. It must be stored before
    // applyStoredSettings, which takes the scene's state from the store.
    store(scene(), play::kSoundKey, scene().soundOn() ? 0 : 1);
    play::applyStoredSettings(scene());
    refresh();
}

void SettingsPanel::ToggleMusic() {
    // Worked out before the write, because musicOn reads the store and would give the new value
    // afterwards.
    bool on = !play::musicOn(scene());
    store(scene(), play::kMusicKey, on ? 1 : 0);
    if (on) scene().playMusic(music);
    else scene().stopMusic();
    refresh();
}

void SettingsPanel::ToggleMotion() {
    store(scene(), play::kReducedMotionKey, scene().reducedMotion() ? 0 : 1);
    play::applyStoredSettings(scene());
    refresh();
}

void SettingsPanel::HintsAuto() { setHints("auto"); }
void SettingsPanel::HintsTouch() { setHints("touch"); }
void SettingsPanel::HintsKeys() { setHints("keys"); }

void SettingsPanel::setHints(const char* value) {
    if (ProgressStore* s = scene().services().store) s->setString(play::kHintsKey, value);
    refresh();
}

void SettingsPanel::refresh() {
    if (soundTxt) soundTxt->text = std::string("Sound: ") + onOff(scene().soundOn());
    if (musicTxt) musicTxt->text = std::string("Music: ") + onOff(play::musicOn(scene()));
    if (motionTxt) motionTxt->text = std::string("Reduced motion: ") + onOff(scene().reducedMotion());
    std::string hints = play::hintsSetting(scene());
    for (const HintChoice& c : kHintChoices) {
        // The table's member pointer picks this panel's own button. A button the scene leaves
        // unset is skipped, and the others still get their labels.
        GameObject* button = this->*c.button;
        if (!button) continue;
        // The chosen one carries a tick; its label is the button's first child.
        if (auto* label = button->children().empty() ? nullptr : button->children().front()->getComponent<Text>())
            label->text = (hints == c.value ? "\u2713 " : "") + std::string(c.label);
    }
}

}  // namespace tumble
