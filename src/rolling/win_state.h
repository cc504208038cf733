#pragma once
// The class-wide values of the goal sensor Win. Win inherits them,
// so they are Win::winning and Win::playedLvl; they are declared here because
// the block and the screen flow read them too. Neither is stored.

namespace tumble {

struct WinState {
    // True while a level-complete sequence runs; the block takes no input then.
    inline static bool winning = false;
    // Number of the level completed last (0 before the first completion);
    // CanvasScript::Next enters `levels[playedLvl]`.
    inline static int playedLvl = 0;
};

}  // namespace tumble
