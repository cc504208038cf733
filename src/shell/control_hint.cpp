/*
 * Keeps one line of on-screen help in step with the device in use. Each update first decides
 * whether the line is visible, from the objects in `shownWith` and the level limit, then picks its
 * words from the stored setting and the last input. The setting is cached in `setting_`, so the
 * store is read at start, as a pause ends and as the line comes back, not on every frame.
 */
#include "shell/control_hint.h"

#include <algorithm>

#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/panels.h"
#include "shell/play_keys.h"

namespace tumble {

namespace play {

// Any other value, "auto" and the empty string included, leaves the choice to `last`.
InputDevice hintDevice(const std::string& setting, InputDevice last) {
    if (setting == "touch") return InputDevice::Touch;
    if (setting == "keys") return InputDevice::Keys;
    return last;
}

}  // namespace play

const TypeInfo& ControlHint::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<ControlHint>("ControlHint")
                                     .field("text", &ControlHint::text)
                                     .field("touch", &ControlHint::touch)
                                     .field("keys", &ControlHint::keys)
                                     .field("pointer", &ControlHint::pointer)
                                     .field("either", &ControlHint::either)
                                     .field("shownWith", &ControlHint::shownWith)
                                     .field("level", &ControlHint::level)
                                     .field("upTo", &ControlHint::upTo);
    return info;
}

void ControlHint::awake() {
    // The settings panel lives in the pause panel: read the setting again as play resumes.
    scene().addPauseListener(*this, [this](bool paused) {
        if (!paused) readSetting();
    });
}

void ControlHint::start() {
    readSetting();
    update();
}

// The pause listener captures `this`, so it must not outlive the component.
void ControlHint::onDestroy() { scene().removePauseListeners(*this); }

void ControlHint::readSetting() {
    ProgressStore* store = scene().services().store;
    setting_ = store ? store->getString(play::kHintsKey) : "";
}

void ControlHint::update() {
    if (!text) return;
    bool on = shownWith.empty() ||
              std::any_of(shownWith.begin(), shownWith.end(), [](GameObject* o) { return play::shown(o); });
    // The limit counts only when both numbers are above zero: level 3 with `upTo` 2 hides the
    // hint, level 3 with `upTo` 0 does not.
    if (level > 0 && upTo > 0 && level > upTo) on = false;
    // Settings change on other screens, while the hint is away: read it as it comes back.
    if (on && !play::shown(&text->gameObject())) readSetting();
    // Has to follow the check above, which needs the visibility left by the previous update.
    play::show(&text->gameObject(), on);
    if (!on) return;
    switch (play::hintDevice(setting_, input().lastDevice)) {
        case InputDevice::Touch: text->text = touch; break;
        case InputDevice::Keys: text->text = keys; break;
        case InputDevice::Pointer: text->text = pointer.empty() ? touch : pointer; break;
        case InputDevice::None: text->text = either; break;
    }
}

}  // namespace tumble
