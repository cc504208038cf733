#pragma once
// The line that says how to play, in the words of the device the player uses:
// "swipe" after a finger touched the screen, the keys after a key went down,
// the mouse after a click; before any of them, both ways. The stored
// "play.hints" setting ("touch" or "keys"; "auto" or absent: the device)
// overrides what the input says. The hint is for the first levels: it shows
// only while one of `shownWith` is active (the first levels' objects), and,
// in a scene of one level, only while `level` is at most `upTo`. Shared by
// the three games; each scene gives its own words.

#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/input.h"

namespace tumble {

class GameObject;
class Text;

namespace play {
// Which words a hint uses: the setting's choice, else the last device's.
InputDevice hintDevice(const std::string& setting, InputDevice last);
}  // namespace play

class ControlHint : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Text* text = nullptr;
    std::string touch;    // after a touch: "Swipe to roll the block"
    std::string keys;     // after a key
    std::string pointer;  // after a mouse press; the touch words when empty
    std::string either;   // before any input
    std::vector<GameObject*> shownWith;  // empty: always
    int level = 0;  // the level this scene plays (a scene a level); 0: not used
    int upTo = 0;   // with `level`: the hint shows on levels 1 to upTo

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void readSetting();

    std::string setting_ = "auto";
};

}  // namespace tumble
