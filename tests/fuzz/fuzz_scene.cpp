// Fuzz target: a scene file. Loads it as the game would; a scene that loads
// is played for a few frames with the arrow keys and a swipe, then every
// enabled button is pressed in turn, with frames between, and the state is
// dumped. Anything but a clean load error or a clean run is a finding.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_game.h"
#include "runtime/widgets.h"

using namespace tumble;

namespace {
constexpr std::size_t kMaxInput = 1 << 16;
constexpr int kMaxPresses = 40;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    fuzz::World world(std::string(reinterpret_cast<const char*>(data), size));
    Scene& scene = world.scene();
    std::string error;
    if (!scene.loadNow("fuzz", error)) return 0;

    FrameInput input;
    const Key keys[] = {Key::Up, Key::Right, Key::Down, Key::Left, Key::Space, Key::W, Key::D};
    for (Key k : keys) {
        input.pressKey(k);
        for (int i = 0; i < 3; ++i) world.frame(input);
        input.releaseKey(k);
        world.frame(input);
    }
    const Vec2 swipe[] = {{100, 100}, {180, 110}, {300, 120}};
    input.touches.push_back({0, TouchPhase::Began, swipe[0]});
    input.pointerHeld = input.pointerWentDown = true;
    input.pointerPosition = swipe[0];
    world.frame(input);
    for (Vec2 p : {swipe[1], swipe[2]}) {
        input.touches[0].phase = TouchPhase::Moved;
        input.touches[0].position = input.pointerPosition = p;
        world.frame(input);
    }
    input.touches[0].phase = TouchPhase::Ended;
    input.pointerHeld = false;
    input.pointerWentUp = true;
    world.frame(input);

    // Every button the scene holds, found afresh after each press (a press
    // may switch panels or reload the scene).
    for (int press = 0; press < kMaxPresses; ++press) {
        std::vector<GameObject*> buttons;
        for (GameObject* o : scene.allObjects())
            if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) buttons.push_back(o);
        if (buttons.empty()) break;
        scene.press(*buttons[static_cast<std::size_t>(press) % buttons.size()]);
        for (int i = 0; i < 4; ++i) world.frame(input);
    }
    std::string dump = scene.dump(&fuzz::Game::get().registry);
    (void)dump;
    return 0;
}
