/*
 * Turns a text script into events and feeds them to a running scene frame by frame. Parsing yields
 * a list whose frame numbers never go down, and the player relies on that order to walk it once
 * with a single index. Before a frame, clicks and loss of focus act on the scene directly, while
 * keys, pointers, touches and text go into the frame's input. Dumps and quits wait until the frame
 * has run. Both player calls belong around the same frame, and the frame number must not skip one
 * that has events, because events are matched by equality.
 */
#include "app/input_script.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <sstream>
#include <string_view>

#include "runtime/file_text.h"
#include "runtime/scene.h"

namespace tumble {

namespace {

// One row of the script's grammar: the word that names an event, the kind it becomes and the shape
// of its arguments, which picks the parsing branch.
struct EventSyntax {
    std::string_view name;
    ScriptEvent::Kind kind;
    enum Args { None, KeyArg, Point, Id, IdPoint, Path, Rest } args;
};

// The array size must keep up with the rows: too many rows do not compile, and spare ones would
// have empty names that no word can match.
constexpr std::array<EventSyntax, 16> kEvents = {{
    {"key-down", ScriptEvent::Kind::KeyDown, EventSyntax::KeyArg},
    {"key-up", ScriptEvent::Kind::KeyUp, EventSyntax::KeyArg},
    {"pointer-down", ScriptEvent::Kind::PointerDown, EventSyntax::Point},
    {"pointer-move", ScriptEvent::Kind::PointerMove, EventSyntax::Point},
    {"pointer-up", ScriptEvent::Kind::PointerUp, EventSyntax::Point},
    {"touch-begin", ScriptEvent::Kind::TouchBegin, EventSyntax::IdPoint},
    {"touch-move", ScriptEvent::Kind::TouchMove, EventSyntax::IdPoint},
    {"touch-stationary", ScriptEvent::Kind::TouchStationary, EventSyntax::Id},
    {"touch-end", ScriptEvent::Kind::TouchEnd, EventSyntax::Id},
    {"touch-cancel", ScriptEvent::Kind::TouchCancel, EventSyntax::Id},
    {"click", ScriptEvent::Kind::Click, EventSyntax::Path},
    {"dump", ScriptEvent::Kind::Dump, EventSyntax::None},
    {"quit", ScriptEvent::Kind::Quit, EventSyntax::None},
    // The window losing and regaining focus (or the app going to the background and back).
    {"focus-lost", ScriptEvent::Kind::FocusLost, EventSyntax::None},
    {"focus-gained", ScriptEvent::Kind::FocusGained, EventSyntax::None},
    // Text typed on the keyboard: the rest of the line after one space.
    {"text", ScriptEvent::Kind::Text, EventSyntax::Rest},
}};

}  // namespace

// Appends to `events` as it goes, so after a failure the events of the lines before the bad one
// are still in it.
bool parseInputScript(const std::string& text, const std::string& label, std::vector<ScriptEvent>& events,
                      std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    std::int64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Returns false so that a caller can set the message and leave in one statement.
        auto fail = [&](const std::string& what) {
            error = label + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        };
        std::istringstream words(line);
        std::string frameWord;
        // A blank line fails the read, which also guards the look at the first character. Leading
        // spaces are skipped, so an indented '#' line is a comment too.
        if (!(words >> frameWord) || frameWord[0] == '#') continue;
        ScriptEvent e;
        e.line = lineNo;
        try {
            std::size_t used = 0;
            e.frame = std::stoll(frameWord, &used);
            // stoll stops at the first character that is no digit: "12x" gives 12 with 2 of 3
            // characters used, and is refused. This throw shares the handler with stoll's own for
            // no number or one out of range.
            if (used != frameWord.size() || e.frame < 0) throw std::invalid_argument("frame");
        } catch (const std::exception&) {
            return fail("expected a frame number, got '" + frameWord + "'");
        }
        // Equal frames are allowed: they play in file order within that frame.
        if (e.frame < lastFrame) return fail("frames must not go backwards");
        lastFrame = e.frame;
        std::string name;
        if (!(words >> name)) return fail("missing event after the frame number");
        auto syntax = std::find_if(kEvents.begin(), kEvents.end(), [&](const EventSyntax& s) { return s.name == name; });
        if (syntax == kEvents.end()) return fail("unknown event '" + name + "'");
        e.kind = syntax->kind;
        switch (syntax->args) {
            case EventSyntax::None: break;
            case EventSyntax::KeyArg: {
                std::string keyWord;
                if (!(words >> keyWord)) return fail(name + ": missing key name");
                auto key = keyFromName(keyWord);
                if (!key) return fail(name + ": unknown key '" + keyWord + "'");
                e.key = *key;
                break;
            }
            // An id alone stops here, while an id with a point goes on to read the point:
            // "touch-begin 1 30 40" gives touch 1 at (30, 40).
            case EventSyntax::IdPoint:
            case EventSyntax::Id:
                if (!(words >> e.touchId)) return fail(name + ": expected a touch id");
                if (syntax->args == EventSyntax::Id) break;
                [[fallthrough]];
            case EventSyntax::Point:
                if (!(words >> e.position.x >> e.position.y)) return fail(name + ": expected X and Y");
                break;
            case EventSyntax::Path:
                if (!(words >> e.path)) return fail(name + ": expected an object path");
                break;
            case EventSyntax::Rest: {
                std::string rest;
                // The stream stands just after the event name, so the rest still starts with the
                // separating space. Only that one is dropped, and further spaces are typed.
                std::getline(words, rest);
                if (rest.size() < 2 || rest[0] != ' ') return fail(name + ": expected the text to type");
                e.path = rest.substr(1);
                // getline removes only the newline, so a file with CRLF endings would otherwise
                // type a carriage return.
                if (!e.path.empty() && e.path.back() == '\r') e.path.pop_back();
                break;
            }
        }
        std::string extra;
        // Refuses leftovers, including a '#' remark after the arguments. Text has already used up
        // its line and passes.
        if (words >> extra) return fail(name + ": unexpected '" + extra + "'");
        events.push_back(std::move(e));
    }
    return true;
}

void applyInputEvent(const ScriptEvent& e, FrameInput& input) {
    using K = ScriptEvent::Kind;
    switch (e.kind) {
        case K::KeyDown: input.pressKey(e.key); break;
        case K::KeyUp: input.releaseKey(e.key); break;
        case K::PointerDown: input.pressPointer(e.position); break;
        case K::PointerMove: input.movePointer(e.position); break;
        case K::PointerUp: input.releasePointer(e.position); break;
        case K::TouchBegin: input.beginTouch(e.touchId, e.position); break;
        case K::TouchMove: input.setTouchPhase(e.touchId, TouchPhase::Moved, e.position); break;
        case K::TouchStationary: input.setTouchPhase(e.touchId, TouchPhase::Stationary); break;
        case K::TouchEnd: input.setTouchPhase(e.touchId, TouchPhase::Ended); break;
        case K::TouchCancel: input.setTouchPhase(e.touchId, TouchPhase::Canceled); break;
        case K::Text: input.typed += e.path; break;
        // Clicks, dumps, quits and focus changes need more than the frame's input, so they do
        // nothing here.
        default: break;
    }
}

bool readInputScript(const std::string& file, std::vector<ScriptEvent>& events, std::string& error) {
    std::string text, why;
    if (!readFileText(file, kInputFileLimit, text, why)) {
        error = file + ": input file " + why;
        return false;
    }
    return parseInputScript(text, file, events, error);
}

bool ScriptPlayer::beforeFrame(std::int64_t frame, Scene& scene, FrameInput& input, std::string& error) {
    after_.clear();
    // Edges already in the input before the script adds its own are counted, so the button pass
    // below is told where the script's begin.
    const std::size_t firstEdge = input.pointerEdges.size();
    for (; next_ < events_.size() && events_[next_].frame == frame; ++next_) {
        const ScriptEvent& e = events_[next_];
        switch (e.kind) {
            case ScriptEvent::Kind::Click: {
                GameObject* o = scene.find(e.path);
                if (!o) {
                    error = label_ + ":" + std::to_string(e.line) + ": click: no object at '" + e.path + "'";
                    return false;
                }
                // A button that can't be pressed is only logged and the run goes on, unlike a
                // missing object, which is an error.
                if (!scene.press(*o)) scene.log("click ignored: '" + e.path + "' has no enabled, active button");
                break;
            }
            case ScriptEvent::Kind::FocusLost: scene.setPaused(true); break;
            // As in the window: coming back leaves the pause panel up for the player.
            case ScriptEvent::Kind::FocusGained: break;
            case ScriptEvent::Kind::Dump:
            // The pointers stay valid because the event list does not change while the script
            // plays.
            case ScriptEvent::Kind::Quit: after_.push_back(&e); break;
            default: applyInputEvent(e, input);
        }
    }
    // Scripted presses work buttons as a person's would (in the window, on its screen).
    buttons_.apply(scene, input, scene.screenSize().x, scene.screenSize().y, firstEdge);
    return true;
}

// A quit does not end the loop, so dumps listed after it in the same frame are still written. The
// result is also true when the scene itself asked to quit.
bool ScriptPlayer::afterFrame(std::int64_t frame, const Scene& scene, const TypeRegistry& registry, std::ostream& out) {
    bool quit = false;
    for (const ScriptEvent* e : after_) {
        if (e->kind == ScriptEvent::Kind::Dump)
            out << frame << " dump " << scene.dump(&registry) << '\n';
        else
            quit = true;
    }
    after_.clear();
    return quit || scene.quitRequested();
}

}  // namespace tumble
