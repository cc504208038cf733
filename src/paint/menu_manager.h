#pragma once
// The paint set's menu: shows "LEVEL " and the stored paint-level counter,
// starts that level and opens the rate, more-games and privacy links.
//
// Scene contract: `Level` names an object with a Text (checked at load).

#include <string>

#include "runtime/component.h"

namespace tumble {

class Text;

class MenuManager : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Text* Level = nullptr;
    int CurrentLevel = 0;
    std::string RateGameUrl;
    std::string MoreGamesUrl;
    std::string PrivacyGameUrl;

    void start() override;
    void Play();
    void RateUs();
    void MoreGames();
    void Privacy();
};

// Labels a widget with its own object's name: the text of its first child.
class LevelName : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    void start() override;
};

// The menu's demonstration: from the first frame, a step left, a second
// later left again and back at once, a second later back and left, ... for
// as long as the menu lasts.
class MenuPlayer : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    bool startMe = false;

    void start() override;
    void update() override;

private:
    Routine startRoll();
    Routine startRoll2();
};

}  // namespace tumble
