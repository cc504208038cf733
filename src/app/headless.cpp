/*
 * Runs a game without a window, as a fixed number of equal steps. Each step carries the input
 * over, adds the script's events, advances the scene, then writes dumps. Trace lines and dumps
 * share one stream, so they come out in the order they happen.
 */
#include <iostream>

#include "app/app.h"
#include "app/input_script.h"
#include "app/session.h"
#include "runtime/text.h"

namespace tumble {

namespace {
constexpr long long kDefaultFrames = 600;
}  // namespace

void StreamTrace::event(std::int64_t frame, std::string_view kind, std::string_view text) {
    out_ << frame << ' ' << kind << ' ' << text << '\n';
}

int runHeadless(const AppOptions& options, const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err,
                const Extension& extend) {
    std::vector<ScriptEvent> events;
    if (int code = readRunInput(options, events, err); code != kExitOk) return code;

    // Declared before the session so that it is destroyed after it: the scene keeps a pointer to
    // this sink.
    StreamTrace trace(out);
    Session session;
    if (int code = openSession(options, dataDir, &trace, err, session, extend); code != kExitOk) return code;
    Scene& scene = *session.scene;

    ScriptPlayer script(std::move(events), options.input);
    // Zero is a real request: the session opens, no frame runs and the exit code is still kExitOk.
    long long frames = options.frames >= 0 ? options.frames : kDefaultFrames;
    FrameInput input;
    for (long long f = 0; f < frames; ++f) {
        input = input.carriedOver();
        if (std::string error; !script.beforeFrame(f, scene, input, error)) {
            err << "tumble: " << oneLine(error) << '\n';
            return kExitBadInput;
        }
        scene.setInput(input);
        scene.frame(static_cast<float>(options.dt));
        if (script.afterFrame(f, scene, session.registry, out)) break;
    }
    out.flush();
    return kExitOk;
}

}  // namespace tumble
