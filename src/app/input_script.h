#pragma once
// Scripted input for headless runs: one event a line, `FRAME EVENT ARGS`,
// blank lines and lines starting with '#' ignored.
//   key-down KEY | key-up KEY | pointer-down X Y | pointer-move X Y | pointer-up X Y
//   touch-begin ID X Y | touch-move ID X Y | touch-stationary ID | touch-end ID | touch-cancel ID
//   click PATH | text WORDS | dump | quit

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/widget_layout.h"
#include "runtime/input.h"

namespace tumble {

struct ScriptEvent {
    enum class Kind {
        KeyDown, KeyUp, PointerDown, PointerMove, PointerUp,
        TouchBegin, TouchMove, TouchStationary, TouchEnd, TouchCancel,
        Click, Dump, Quit, FocusLost, FocusGained, Text,
    };
    std::int64_t frame = 0;
    Kind kind = Kind::Dump;
    Key key = Key::Up;
    int touchId = 0;
    Vec2 position;
    std::string path;  // click: the object; text: what is typed
    int line = 0;  // in the script file, for messages
};

// Parses a whole script; on a malformed line returns false with "FILE:LINE: message".
bool parseInputScript(const std::string& text, const std::string& label, std::vector<ScriptEvent>& events,
                      std::string& error);

// Reads and parses a script file; on failure `error` names the file (and line).
bool readInputScript(const std::string& file, std::vector<ScriptEvent>& events, std::string& error);

// Applies one input event to the frame's input.
void applyInputEvent(const ScriptEvent& event, FrameInput& input);

class Scene;
class TypeRegistry;

// Plays a script into the frames of a run, headless or windowed: before frame
// f its input events go to the frame's input and its clicks press buttons
// (between frames, as a person's would); a pointer (or first touch) that
// goes down and up on a button presses it too, on the scene's screen size
// (headless: Scene::kHeadlessScreen). After the frame its dumps are written
// and a quit is reported.
class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptEvent> events, std::string label)
        : events_(std::move(events)), label_(std::move(label)) {}
    // False, with "FILE:LINE: ..." in `error`, for a click at no object.
    bool beforeFrame(std::int64_t frame, Scene& scene, FrameInput& input, std::string& error);
    // Writes frame f's dumps to `out`; true when the script quits at f.
    bool afterFrame(std::int64_t frame, const Scene& scene, const TypeRegistry& registry, std::ostream& out);

private:
    std::vector<ScriptEvent> events_;
    std::string label_;
    std::size_t next_ = 0;
    std::vector<const ScriptEvent*> after_;
    PointerButtons buttons_;
};

}  // namespace tumble
