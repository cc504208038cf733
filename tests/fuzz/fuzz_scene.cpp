// Fuzz target: a scene file. Loads it as the game would; a scene that loads
// is played for a few frames with the arrow keys and a swipe, then every
// enabled button is pressed in turn, with frames between, and the state is
// dumped. Anything but a clean load error or a clean run is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_game.h"

using namespace tumble;

namespace {
constexpr std::size_t kMaxInput = 1 << 16;
constexpr int kMaxPresses = 40;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    fuzz::World world(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    if (!world.scene().loadNow("fuzz", error)) return 0;

    fuzz::playAround(world, kMaxPresses);
    return 0;
}
