#pragma once
// Scripted input for headless runs: one event a line, `FRAME EVENT ARGS`,
// blank lines and lines starting with '#' ignored.
//   key-down KEY | key-up KEY | pointer-down X Y | pointer-move X Y | pointer-up X Y
//   touch-begin ID X Y | touch-move ID X Y | touch-stationary ID | touch-end ID | touch-cancel ID
//   click PATH | dump | quit

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/input.h"

namespace tumble {

struct ScriptEvent {
    enum class Kind {
        KeyDown, KeyUp, PointerDown, PointerMove, PointerUp,
        TouchBegin, TouchMove, TouchStationary, TouchEnd, TouchCancel,
        Click, Dump, Quit,
    };
    std::int64_t frame = 0;
    Kind kind = Kind::Dump;
    Key key = Key::Up;
    int touchId = 0;
    Vec2 position;
    std::string path;
    int line = 0;  // in the script file, for messages
};

// Parses a whole script; on a malformed line returns false with "FILE:LINE: message".
bool parseInputScript(const std::string& text, const std::string& label, std::vector<ScriptEvent>& events,
                      std::string& error);

// Applies the input events of one frame to that frame's input.
void applyInputEvent(const ScriptEvent& event, FrameInput& input);

}  // namespace tumble
