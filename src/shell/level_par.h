#pragma once
// What the player features know of one board, which the level expander
// (app/level_expander.h) reads as the level loads: its par (the solver's
// shortest solution), its name and its caption for the player. It sits on the
// level object beside its Level.

#include <string>

#include "runtime/component.h"

namespace tumble {

class LevelPar : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    int par = 0;          // moves of the shortest solution
    std::string title;    // the board's `# name:`, on the HUD and the complete panel
    std::string caption;  // the board's `# caption:`, shown on entering it; empty for none
};

}  // namespace tumble
