#include "classic/course_expander.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "classic/block_keeper.h"
#include "classic/classic_looks.h"
#include "classic/courses.h"
#include "classic/end_script.h"
#include "classic/lamp.h"
#include "classic/player_movement.h"
#include "classic/ray_cast_check.h"
#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/visual.h"
#include "runtime/widgets.h"

namespace tumble::classic {

namespace {

constexpr Color kBlock{0.78f, 0.30f, 0.18f, 1};
constexpr Color kTiles[] = {{0.80f, 0.82f, 0.86f, 1}, {0.70f, 0.73f, 0.78f, 1}};  // a checkerboard
constexpr Color kPlank{0.55f, 0.38f, 0.22f, 1};
constexpr Color kPad{0.95f, 0.75f, 0.15f, 1};
constexpr Color kFitting{0.22f, 0.22f, 0.26f, 1};  // the lamp's stem and shade

GameObject* child(Scene& scene, GameObject& parent, const std::string& name, Vec3 at = {}) {
    GameObject* o = scene.createObject(name, &parent);
    o->setLocalPosition(at);
    return o;
}

Visual* visual(GameObject& o, const char* shape, Color color, Vec3 size) {
    auto* v = o.addComponent<Visual>();
    v->shape = shape;
    v->color = color;
    v->size = size;
    return v;
}

BoxCollider* box(GameObject& o, Vec3 size, Vec3 center = {}, bool trigger = false) {
    auto* c = o.addComponent<BoxCollider>();
    c->isTrigger = trigger;
    c->size = size;
    c->center = center;
    return c;
}

GameObject* block(Scene& scene, GameObject& level, const std::string& name, bool active, GameObject& course,
                  GameObject& pivot, GameObject& endMarker) {
    GameObject* b = child(scene, level, name, {0, 1, 0});
    b->setTag("End");
    b->setActive(active);
    b->setLocalScale({1, 2, 1});
    visual(*b, "box", kBlock, {0.97f, 0.97f, 0.97f})->mark = kBlockLook;
    box(*b, {1, 1, 1});
    b->addComponent<RigidBody>()->setKinematic(true);
    b->addComponent<PlayerMovement>()->pivotObject = &pivot;
    auto* keeper = b->addComponent<BlockKeeper>();
    keeper->level = &level;
    keeper->course = &course;
    keeper->endMarker = &endMarker;
    return b;
}

bool wholeNumber(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

void buildCourse(Scene& scene, GameObject& level, const Course& course, Text* shown, bool last) {
    int x0 = course.tiles.front().x, x1 = x0, z0 = course.tiles.front().z, z1 = z0;
    for (const CourseCell& c : course.tiles) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        z0 = std::min(z0, c.z);
        z1 = std::max(z1, c.z);
    }
    // Reckoned in double, as the numbers of a scene file are read, then stored as floats.
    const double cx = (x0 + x1) / 2.0, cz = (z0 + z1) / 2.0;
    const int span = std::max(x1 - x0, z1 - z0) + 1;
    auto f = [](double v) { return static_cast<float>(v); };

    // Tiles carry no colliders: the keeper reads their cells, and the probe
    // under a bridge sees through the planks to the block crossing them.
    GameObject* tiles = child(scene, level, "Course");
    for (const CourseCell& c : course.tiles) {
        GameObject* t = child(scene, *tiles, "Tile" + std::to_string(c.x) + "_" + std::to_string(c.z),
                              {f(c.x), f(-0.1), f(c.z)});
        bool plank = std::find(course.bridge.begin(), course.bridge.end(), c) != course.bridge.end();
        visual(*t, "box", plank ? kPlank : kTiles[((c.x + c.z) % 2 + 2) % 2], {0.96f, 0.2f, 0.96f});
    }
    if (!course.bridge.empty()) {
        // The probe is the bulb of a lamp hung on a cord from the first
        // plank: it reads as part of the bridge, and lights while the block
        // crosses above.
        GameObject* probe = child(scene, level, "Probe", {f(course.bridge[0].x), f(-1.6), f(course.bridge[0].z)});
        probe->addComponent<RayCastCheck>();
        auto* lamp = probe->addComponent<Lamp>();
        lamp->bulb = visual(*probe, "sphere", lamp->offColor, {0.34f, 0.34f, 0.34f});
        visual(*child(scene, *probe, "Cap", {0, 0.19f, 0}), "box", kFitting, {0.12f, 0.06f, 0.12f});
        visual(*child(scene, *probe, "Cord", {0, 0.81f, 0}), "box", kFitting, {0.03f, 1.18f, 0.03f});
    }
    // Its volume stays inside its cell and clear of the tile's top face.
    GameObject* end = child(scene, level, "EndMarker", {f(course.end.x), 0, f(course.end.z)});
    Visual* pad = visual(*end, "box", kPad, {0.8f, 0.04f, 0.8f});
    pad->center = {0, 0.02f, 0};
    if (last) pad->mark = kLastPadLook;
    box(*end, {0.7f, 0.45f, 0.7f}, {0, 0.3f, 0}, true);
    end->addComponent<EndScript>()->completedTxt = shown;

    GameObject* pivot = child(scene, level, "Pivot");
    // Both blocks name the spare as theirs: the keeper of whichever is in play brings it in.
    GameObject* played = block(scene, level, "Block" + std::to_string(course.level), true, *tiles, *pivot, *end);
    GameObject* spare = block(scene, level, "Spare", false, *tiles, *pivot, *end);
    played->getComponent<BlockKeeper>()->spare = spare;
    spare->getComponent<BlockKeeper>()->spare = spare;

    GameObject* kill = child(scene, level, "KillVolume", {f(cx), -7, f(cz)});
    kill->setTag("Die");
    box(*kill, {f(span + 40), 2, f(span + 40)}, {}, true);

    // Behind the course, looking along +z, so a drag up the screen rolls the
    // block away. In a window the renderer frames the course's tiles and the
    // standing block for the window's real shape, clear of the bars; the
    // position serves headless runs.
    const double back = 4 + 1.6 * span;
    GameObject* eye = child(scene, level, "Camera", {f(cx), f(0.82 * back), f(cz - 0.57 * back)});
    eye->setLocalRotation(Quat::euler({55, 0, 0}));
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 50;
    camera->frameCenter = {f(cx), f(0.9), f(cz)};
    camera->frameSize = {f(x1 - x0 + 1.4), f(2.2), f(z1 - z0 + 1.4)};
}

bool expandCourse(const ExpandContext& context, std::string& error) {
    const char* usage = " (\"file\", \"course\", \"of\", \"shows\" and \"lastShows\")";
    for (const auto& [key, value] : context.args)
        if (key != "file" && key != "course" && key != "of" && key != "shows" && key != "lastShows") {
            error = "\"expand\": kind 'course' takes no argument '" + key + "'" + usage;
            return false;
        }
    for (const char* key : {"file", "course", "of", "shows", "lastShows"})
        if (!context.args.count(key)) {
            error = std::string("\"expand\": kind 'course' needs \"") + key + "\"" + usage;
            return false;
        }
    const std::string& relative = context.args.at("file");
    int number = 0, of = 0;
    if (!wholeNumber(context.args.at("course"), number) || !wholeNumber(context.args.at("of"), of)) {
        error = "\"expand\": kind 'course': \"course\" and \"of\" must be whole numbers";
        return false;
    }
    std::filesystem::path file;
    std::vector<Course> courses;
    if (!dataFile(context, relative, file, error)) return false;
    if (!readCourses(file, relative, courses, error)) return false;
    if (of != static_cast<int>(courses.size())) {
        error = relative + " holds " + std::to_string(courses.size()) + " courses; the scene has " +
                std::to_string(of);
        return false;
    }
    if (number < 1 || number > of) {
        error = relative + ": no course " + context.args.at("course") + " (it holds 1 to " + std::to_string(of) + ")";
        return false;
    }
    const std::string& panel = context.args.at(number == of ? "lastShows" : "shows");
    GameObject* shownObject = context.scene.find(panel);
    Text* shown = shownObject ? shownObject->getComponent<Text>() : nullptr;
    if (!shown) {
        error = "\"expand\": no object '" + panel + "' with a Text component before the courses";
        return false;
    }
    buildCourse(context.scene, context.object, courses[static_cast<std::size_t>(number - 1)], shown, number == of);
    return true;
}

}  // namespace tumble::classic
