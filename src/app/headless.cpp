#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "app/input_script.h"
#include "app/session.h"

namespace tumble {

namespace {
constexpr long long kDefaultFrames = 600;

bool readText(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}
}  // namespace

void StreamTrace::event(std::int64_t frame, std::string_view kind, std::string_view text) {
    out_ << frame << ' ' << kind << ' ' << text << '\n';
}

int runHeadless(const AppOptions& options, const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err,
                const Extension& extend) {
    std::vector<ScriptEvent> events;
    if (!options.input.empty()) {
        std::string text, error;
        if (!readText(options.input, text)) {
            err << "tumble: " << options.input << ": cannot read the input file\n";
            return kExitBadInput;
        }
        if (!parseInputScript(text, options.input, events, error)) {
            err << "tumble: " << error << '\n';
            return kExitBadInput;
        }
    }
    if (!(options.dt > 0)) {
        err << "tumble: --dt must be a positive number of seconds\n";
        return kExitBadInput;
    }

    StreamTrace trace(out);
    Session session;
    if (int code = openSession(options, dataDir, &trace, err, session, extend); code != kExitOk) return code;
    Scene& scene = *session.scene;

    long long frames = options.frames >= 0 ? options.frames : kDefaultFrames;
    std::size_t next = 0;
    FrameInput input;
    for (long long f = 0; f < frames; ++f) {
        input = input.carriedOver();
        std::vector<const ScriptEvent*> after;
        bool quit = false;
        for (; next < events.size() && events[next].frame == f; ++next) {
            const ScriptEvent& e = events[next];
            switch (e.kind) {
                case ScriptEvent::Kind::Click: {
                    GameObject* o = scene.find(e.path);
                    if (!o) {
                        err << "tumble: " << options.input << ":" << e.line << ": click: no object at '" << e.path
                            << "'\n";
                        return kExitBadInput;
                    }
                    if (!scene.press(*o)) scene.log("click ignored: '" + e.path + "' has no enabled, active button");
                    break;
                }
                case ScriptEvent::Kind::Dump:
                case ScriptEvent::Kind::Quit: after.push_back(&e); break;
                default: applyInputEvent(e, input);
            }
        }
        scene.setInput(input);
        scene.frame(static_cast<float>(options.dt));
        for (const ScriptEvent* e : after) {
            if (e->kind == ScriptEvent::Kind::Dump)
                out << f << " dump " << scene.dump(&session.registry) << '\n';
            else
                quit = true;
        }
        if (quit) break;
    }
    out.flush();
    return kExitOk;
}

}  // namespace tumble
