// Fuzz target: a courses file of the classic game. Reads it as the course
// expander does; every course that reads is built into a level on Bullet,
// which runs a few frames and is freed again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "classic/course_expander.h"
#include "classic/courses.h"
#include "fuzz_game.h"
#include "runtime/widgets.h"

using namespace tumble;

namespace {
constexpr std::size_t kMaxInput = 1 << 14;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    std::vector<classic::Course> courses;
    std::string error;
    if (!classic::parseCourses(std::string(reinterpret_cast<const char*>(data), size), "levels/fuzz.txt", courses,
                               error))
        return 0;

    fuzz::World world("");
    Scene& scene = world.scene();
    GameObject* panel = scene.createObject("Panel");
    Text* shown = panel->addComponent<Text>();
    FrameInput input;
    for (const classic::Course& c : courses) {
        GameObject* level = scene.createObject("Level" + std::to_string(c.level));
        classic::buildCourse(scene, *level, c, shown);
        world.frame(input);
        scene.destroy(level);
    }
    world.frame(input);
    return 0;
}
