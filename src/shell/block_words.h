#pragma once
// What the rolling-block scene says to the player beside the screen flow's
// own labels: the level's name on the HUD and on the complete panel, the
// board's caption as the level opens, what a locked level's button asks for,
// and Retry on the complete panel (R there, as R restarts in play). It hears the screens' events
// (rolling/block_events.h) and presses the scene's buttons; it changes
// nothing the screen flow writes ("Level - N", the finished level's number).

#include <string>
#include <vector>

#include "rolling/block_events.h"
#include "runtime/component.h"

namespace tumble {

class GameObject;
class Text;

class BlockWords : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    // Designer-set widgets.
    Text* levelName = nullptr;     // in-game, under "Level - N": the board's name
    Text* caption = nullptr;       // in-game: the board's caption, for a while after entering it
    Text* completeName = nullptr;  // complete panel: the finished board's name
    Text* lockTxt = nullptr;       // selection: "Finish level 1 to open level 2"
    GameObject* levelsButton = nullptr;  // complete panel: back to the selection (Retry goes through it)
    GameObject* retryButton = nullptr;   // complete panel: Retry, which R presses there

    void awake() override;
    void update() override;

    // Plays the level just finished again, from its start: the selection's
    // way in, as a press of that level's button would.
    void Retry();

    // "Finish level 3 to open level 4" for a press on the locked level 4,
    // with `open(n)` telling whether level n's unlock flag is set.
    template <class IsOpen>
    static std::string lockedText(int tapped, IsOpen open);

private:
    void placed(const BlockPlaced& e);
    void locked(const LevelLocked& e);
    void finished(const LevelFinished& e);
    GameObject* buttonOf(int level) const;

    std::vector<LevelButtonState> buttons_;  // as the selection showed them last
    std::string title_;  // of the level being played
    int finished_ = 0;  // the level on the complete panel; 0 for none
    double captionUntil_ = -1;
    double lockUntil_ = -1;
};

template <class IsOpen>
std::string BlockWords::lockedText(int tapped, IsOpen open) {
    // The lowest open level whose next is still shut is the one to play now;
    // finishing it and each after it up to the tapped one opens the tapped one.
    int first = 0;
    for (int n = 1; n < tapped && !first; ++n)
        if (open(n) && !open(n + 1)) first = n;
    const std::string to = " to open level " + std::to_string(tapped);
    if (!first || first == tapped - 1) return "Finish level " + std::to_string(tapped - 1) + to;
    return "Finish levels " + std::to_string(first) + (first == tapped - 2 ? " and " : " to ") +
           std::to_string(tapped - 1) + to;
}

}  // namespace tumble
