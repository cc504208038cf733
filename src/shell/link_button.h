#pragma once
// A button that opens a link is shown only while the link is set: the
// scene hands the same address to the button's operation and to `link`
// (from the settings file where the game's addresses are written), so a
// button with nowhere to go never reaches a player.

#include <string>

#include "runtime/component.h"

namespace tumble {

class GameObject;

class LinkButton : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* button = nullptr;
    std::string link;

    void start() override;
};

}  // namespace tumble
