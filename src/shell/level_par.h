#pragma once
// What the player features know of one board, which the level expander
// (app/level_expander.h) reads as the level loads: its par (the solver's
// shortest solution), the board's `# teaches:` line and whether it brings a
// kind of tile the boards before it lack. It sits on the level object beside
// its Level.

#include <string>

#include "runtime/component.h"

namespace tumble {

class LevelPar : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    int par = 0;          // moves of the shortest solution
    std::string teaches;  // one line for the first-time caption
    bool newTile = false; // the first board with one of its tile kinds
};

}  // namespace tumble
