#pragma once
// A game's progress as the first screen shows it under the game's button:
// "12 of 33 done · ★ 30 of 99". Read from the store as each game keeps it:
// the rolling block's unlock flags (level N is done once N + 1 is open) and
// "play.stars.N"; the paint game's counter ("Level", the level to play next)
// and "paint.stars.N"; the classic game's "classic.done.N".

#include <string>

#include "runtime/component.h"

namespace tumble {

class ProgressStore;
class Text;

namespace play {

struct Progress {
    int done = 0, levels = 0;
    int stars = 0;  // 0 for a game without stars, or none earned yet
};

// `game` is "block", "paint" or "classic"; another name reads as nothing done.
Progress progressOf(const std::string& game, int levels, ProgressStore& store);
// "Not started · 33 levels", "12 of 33 done · ★ 30 of 99", "All 6 done".
std::string progressText(const Progress& p);

}  // namespace play

class GameProgress : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    std::string game;     // as the manifest names it
    int levels = 0;       // how many levels the game has
    Text* text = nullptr;

    void start() override;
};

}  // namespace tumble
