#include "classic/block_keeper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "classic/classic_events.h"
#include "classic/gm.h"
#include "classic/player_movement.h"
#include "runtime/game_object.h"
#include "runtime/instantiate.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace tumble {

namespace {

constexpr float kGravity = 9.81f;
// A block this far below the tiles has missed every kill volume: it goes back anyway.
constexpr float kLowest = -40.0f;
// Rolls land the block's faces on whole and half units; float noise stays far below this.
constexpr float kSlack = 0.05f;
constexpr float kCellReach = 0.25f;  // a tile within this of a cell's centre covers it

struct Box {
    Vec3 min, max;
};

// World bounds of the block: a unit box scaled and turned by its transform.
Box bounds(const GameObject& block) {
    constexpr float big = std::numeric_limits<float>::max();
    Box b{{big, big, big}, {-big, -big, -big}};
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                Vec3 p = block.transformPoint({x, y, z});
                b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
                b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
            }
    return b;
}

bool hasTile(const GameObject& course, float x, float z) {
    for (const GameObject* tile : course.children()) {
        if (!tile->activeInHierarchy()) continue;
        Vec3 p = tile->position();
        if (std::fabs(p.x - x) < kCellReach && std::fabs(p.z - z) < kCellReach) return true;
    }
    return false;
}

}  // namespace

const TypeInfo& BlockKeeper::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<BlockKeeper>("BlockKeeper")
                                     .field("level", &BlockKeeper::level)
                                     .required()
                                     .field("course", &BlockKeeper::course)
                                     .required()
                                     .field("spare", &BlockKeeper::spare)
                                     .required()
                                     .field("endMarker", &BlockKeeper::endMarker)
                                     .required()
                                     .field("falling", &BlockKeeper::falling)
                                     .field("fallSpeed", &BlockKeeper::fallSpeed)
                                     .field("caught", &BlockKeeper::caught)
                                     .field("finished", &BlockKeeper::finished);
    return info;
}

void BlockKeeper::awake() {
    // Mid-tip the block hangs on the pivot: from the drag until its turn completes.
    EventBus& events = scene().events();
    events.listen<classic::BlockTipping>(*this, [this](const classic::BlockTipping& e) {
        if (e.block == &gameObject()) tipping = true;
    });
    events.listen<classic::BlockTipped>(*this, [this](const classic::BlockTipped& e) {
        if (e.block == &gameObject()) tipping = false;
    });
}

void BlockKeeper::update() {
    if (level && !level->activeInHierarchy()) {
        gameObject().setActive(false);
        return;
    }
    if (finished) return;
    if (caught || gameObject().position().y < kLowest) {
        wayBack();
        return;
    }
    if (falling) {
        fallSpeed += kGravity * deltaTime();
        Vec3 p = gameObject().position();
        p.y -= fallSpeed * deltaTime();
        gameObject().setPosition(p);
        return;
    }
    if (!tipping && !onCourse()) fall();
}

void BlockKeeper::onTriggerEnter(Collider& other) { touched(other); }
void BlockKeeper::onTriggerStay(Collider& other) { touched(other); }

void BlockKeeper::touched(Collider& other) {
    if (finished) return;
    if (endMarker && &other.gameObject() == endMarker) {
        // The marker sinks the block from here on; it must stay where it is.
        finished = true;
        falling = false;
        if (auto* movement = gameObject().getComponent<PlayerMovement>()) movement->setEnabled(false);
        scene().events().post(classic::CourseDone{level, scene().session<classic::Run>().currentLevel});
        return;
    }
    // Mid-tip the block still hangs on the pivot; the tip's end decides.
    if (other.gameObject().compareTag("Die") && !tipping) caught = true;
}

bool BlockKeeper::onCourse() const {
    if (!course) return true;
    Box b = bounds(gameObject());
    if (std::fabs(b.min.y) > kSlack) return false;
    for (float x = std::round(b.min.x + 0.5f); x < b.max.x; x += 1)
        for (float z = std::round(b.min.z + 0.5f); z < b.max.z; z += 1)
            if (!hasTile(*course, x, z)) return false;
    return true;
}

void BlockKeeper::fall() {
    falling = true;
    fallSpeed = 0;
    if (auto* movement = gameObject().getComponent<PlayerMovement>()) movement->setEnabled(false);
    scene().log("the block fell off the course");
    scene().events().post(classic::BlockFell{&gameObject()});
}

void BlockKeeper::wayBack() {
    caught = false;
    if (!spare) {
        scene().log("BlockKeeper on '" + gameObject().path() + "': no spare block; the block stays where it fell");
        falling = false;
        return;
    }
    GameObject* fresh = instantiate(*spare, spare->parent());
    fresh->setName(gameObject().name());
    // The copy's own spare was turned to point at itself; it must name the original.
    if (auto* keeper = fresh->getComponent<BlockKeeper>()) keeper->spare = spare;
    fresh->setActive(true);
    scene().log("the block is back on the start");
    scene().events().post(classic::BlockLanded{fresh});
    scene().destroy(&gameObject());
}

}  // namespace tumble
