/*
 * Counts a game's finished levels and stars from the saved progress and writes them as one line
 * into a text widget. The widget is filled once, in start(), by passing the counts straight to the
 * wording.
 */
#include "shell/game_progress.h"

#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/play_keys.h"

namespace tumble {

namespace play {

Progress progressOf(const std::string& game, int levels, ProgressStore& store) {
    Progress p;
    p.levels = levels;
    for (int n = 1; n <= levels; ++n) {
        const std::string number = std::to_string(n);
        bool done = false;
        int stars = 0;
        if (game == "block") {
            // Level n counts as done by the flag of the next one, so the last level needs a flag
            // too: with 33 levels, key "34" is read.
            done = store.getString(std::to_string(n + 1)) == "1";
            stars = store.getInt(starsKey(n), 0);
        } else if (game == "paint") {
            // The counter names the level to play next: every one before it is won.
            stars = store.getInt("paint.stars." + number, 0);
            // A counter of 4 makes levels 1 to 3 done. Stars also count, so a level won beyond the
            // counter is not missed.
            done = n < store.getInt("Level", 1) || stars > 0;
        } else if (game == "classic") {
            done = store.getInt("classic.done." + number, 0) > 0;
        }
        p.done += done;
        p.stars += stars;
    }
    return p;
}

std::string progressText(const Progress& p) {
    const std::string levels = std::to_string(p.levels);
    std::string out;
    if (p.done == 0) out = "Not started \u00b7 " + levels + (p.levels == 1 ? " level" : " levels");
    else if (p.done >= p.levels) out = "All " + levels + " done";
    else out = std::to_string(p.done) + " of " + levels + " done";
    // Three stars a level is the full score, so 33 levels give "of 99"; with no stars the part is
    // left out.
    if (p.stars > 0) out += " \u00b7 \u2605 " + std::to_string(p.stars) + " of " + std::to_string(3 * p.levels);
    return out;
}

}  // namespace play

const TypeInfo& GameProgress::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<GameProgress>("GameProgress")
                                     .field("game", &GameProgress::game)
                                     .field("levels", &GameProgress::levels)
                                     .field("text", &GameProgress::text);
    return info;
}

void GameProgress::start() {
    ProgressStore* store = scene().services().store;
    // Without a widget or a store the text stays as the scene set it.
    if (text && store) text->text = play::progressText(play::progressOf(game, levels, *store));
}

}  // namespace tumble
