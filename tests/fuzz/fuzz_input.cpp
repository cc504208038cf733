// Fuzz target: a scripted input file. Parses it as --input does; a script
// that parses is played into an empty scene frame by frame (its frames
// squeezed together, so a far frame number costs nothing), with its events
// applied, its clicks looked up and its dumps written.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "fuzz_game.h"

using namespace tumble;

namespace {
constexpr std::size_t kMaxInput = 1 << 14;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    std::vector<ScriptEvent> events;
    std::string error;
    if (!parseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.input", events, error))
        return 0;
    // One frame per distinct frame number.
    std::int64_t frame = 0, last = -1;
    for (ScriptEvent& e : events) {
        if (e.frame != last) {
            last = e.frame;
            ++frame;
        }
        e.frame = frame;
    }
    fuzz::World world("");
    Scene& scene = world.scene();
    scene.createObject("Canvas");
    ScriptPlayer player(std::move(events), "fuzz.input");
    FrameInput input;
    std::ostringstream out;
    for (std::int64_t f = 0; f <= frame; ++f) {
        if (!player.beforeFrame(f, scene, input, error)) break;
        world.frame(input);
        if (player.afterFrame(f, scene, fuzz::Game::get().registry, out)) break;
    }
    return 0;
}
