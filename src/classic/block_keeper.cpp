#include "classic/block_keeper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "classic/block_bounds.h"
#include "classic/classic_events.h"
#include "classic/end_script.h"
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
    if (tipping) return;
    if (!onCourse())
        fall();
    else if (onPad())
        finish();
}

void BlockKeeper::onTriggerEnter(Collider& other) { touched(other); }
void BlockKeeper::onTriggerStay(Collider& other) { touched(other); }

void BlockKeeper::touched(Collider& other) {
    if (finished) return;
    // Mid-tip the block still hangs on the pivot; the tip's end decides.
    if (other.gameObject().compareTag("Die") && !tipping) caught = true;
}

bool BlockKeeper::onCourse() const {
    if (!course) return true;
    const classic::Box b = classic::worldBounds(gameObject());
    if (std::fabs(b.min.y) > kSlack) return false;
    for (float x = std::round(b.min.x + 0.5f); x < b.max.x; x += 1)
        for (float z = std::round(b.min.z + 0.5f); z < b.max.z; z += 1)
            if (!hasTile(*course, x, z)) return false;
    return true;
}

bool BlockKeeper::onPad() const {
    if (!endMarker) return false;
    const classic::Box b = classic::worldBounds(gameObject());
    const Vec3 pad = endMarker->position();
    const float x = std::round(pad.x), z = std::round(pad.z);
    return b.min.x < x && x < b.max.x && b.min.z < z && z < b.max.z;
}

void BlockKeeper::finish() {
    // The marker sinks the block from here on; it must stay where it is.
    finished = true;
    if (auto* movement = gameObject().getComponent<PlayerMovement>()) movement->lock();
    if (auto* marker = endMarker->getComponent<EndScript>()) marker->Take(gameObject());
    scene().events().post(classic::CourseDone{level, scene().session<classic::Run>().currentLevel});
}

void BlockKeeper::fall() {
    falling = true;
    fallSpeed = 0;
    if (auto* movement = gameObject().getComponent<PlayerMovement>()) movement->lock();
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
