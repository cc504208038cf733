/*
 * Counts the player's setbacks from game events and, on request, plays a level's stored solution
 * with a ghost block. The listeners set up in awake keep the current level and the count, and
 * offer turns these into a visible button. Toggle stands the ghost on the start marker and
 * launches Play, a coroutine that walks the Solution children in order, one roll per child.
 * Stopping never reaches into that coroutine: stop and Toggle raise the shared run number, and
 * Play compares its own number after its waits and quits when they differ.
 */
#include "rolling/show_me.h"

#include <cmath>

#include "rolling/board_expander.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

// Steps times degrees must make 90 (10 x 9), or the ghost ends a roll tilted and jerks into the
// step's pose.
constexpr int kRollSteps = 10;       // as the block's rolls at its speed of 9
constexpr float kStepDegrees = 9;
constexpr double kFirstWait = 0.5;   // seconds before the first move
constexpr double kBetweenMoves = 0.3;
constexpr float kGlide = 0.3f;       // a tile carrying the ghost on
constexpr float kFar = 1.6f;         // further than a slide: it drops through

// Looks at direct children only and returns the first match; a null parent gives null, so callers
// may pass an unset level or button.
GameObject* childNamed(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (GameObject* c : parent->children())
        if (c->name() == name) return c;
    return nullptr;
}

// A positive turn about x tips the top toward +z and one about z tips it toward -x, hence the
// minus for Right.
struct Turn {
    Vec3 toward;  // world direction of the roll
    Vec3 axis;
    float sign;
};

// As the block's rolls turn (Up +z, Down -z, Right +x, Left -x).
Turn turnFor(std::string_view move) {
    if (move == "Up") return {{0, 0, 1}, {1, 0, 0}, +1};
    if (move == "Down") return {{0, 0, -1}, {1, 0, 0}, -1};
    if (move == "Right") return {{1, 0, 0}, {0, 0, 1}, -1};
    // Any name other than the three above rolls Left.
    return {{-1, 0, 0}, {0, 0, 1}, +1};
}

// Half the ghost's extent along a world axis: a box of local half sizes
// scale / 2, turned.
float halfExtent(const GameObject& o, Vec3 worldAxis) {
    // Standing upright, a 2 x 1 x 1 box has its long local x along world y, which gives 2 / 2 = 1
    // along y and 1 / 2 = 0.5 along x.
    const Quat r = o.rotation();
    const Vec3 s = o.localScale();
    const Vec3 ax = r * Vec3{1, 0, 0}, ay = r * Vec3{0, 1, 0}, az = r * Vec3{0, 0, 1};
    return (std::fabs(Vec3::dot(ax, worldAxis)) * s.x + std::fabs(Vec3::dot(ay, worldAxis)) * s.y +
            std::fabs(Vec3::dot(az, worldAxis)) * s.z) /
           2;
}

}  // namespace

const TypeInfo& ShowMe::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<ShowMe>("ShowMe")
                                     .field("ghost", &ShowMe::ghost)
                                     .field("button", &ShowMe::button).needs<Button>()
                                     .field("offerAfter", &ShowMe::offerAfter)
                                     .atLeast(1)
                                     .field("setbacks", &ShowMe::setbacks)
                                     .field("showing", &ShowMe::showing)
                                     .op("Toggle", &ShowMe::Toggle);
    return info;
}

void ShowMe::awake() {
    EventBus& events = scene().events();
    events.listen<BlockPlaced>(*this, [this](const BlockPlaced& e) {
        switch (e.cause) {
            case PlaceCause::LevelEntry:
            case PlaceCause::Next:
                stop();
                level_ = e.board;
                setbacks = 0;
                if (button) button->setActive(false);
                break;
            case PlaceCause::Restart:
                ++setbacks;
                offer();
                break;
            // The fall behind a respawn is counted by the BlockFell listener; counting here as
            // well would make it two setbacks.
            case PlaceCause::Respawn: break;
        }
    });
    events.listen<BlockFell>(*this, [this](const BlockFell&) {
        ++setbacks;
        offer();
    });
    // With no level set, offer does nothing, so a later fall cannot bring the button back before
    // the next level entry resets the count.
    auto leave = [this] {
        stop();
        level_ = nullptr;
        if (button) button->setActive(false);
    };
    events.listen<SelectionShown>(*this, [leave](const SelectionShown&) { leave(); });
    events.listen<LevelFinished>(*this, [leave](const LevelFinished&) { leave(); });
}

void ShowMe::offer() {
    if (level_ && button && setbacks >= offerAfter && childNamed(level_, "Solution")) button->setActive(true);
}

void ShowMe::Toggle() {
    if (showing) return stop();
    GameObject* steps = childNamed(level_, "Solution");
    GameObject* start = childNamed(level_, "Start");
    if (!ghost || !steps || !start) return;
    showing = true;
    label("Stop");
    ghost->setActive(true);
    // The marker lies under the block: an upright ghost of length 2 has its centre 1 above it.
    ghost->setPosition(start->position() + Vec3{0, 1, 0});
    ghost->setRotation(Quat::euler({0, 0, 90}));
    ghost->setLocalScale({2, 1, 1});
    startRoutine(Play(++runs_));
}

Routine ShowMe::Play(int run) {
    GameObject* steps = childNamed(level_, "Solution");
    co_await seconds(kFirstWait);
    for (std::size_t i = 0; steps && i < steps->children().size(); ++i) {
        if (run != runs_) co_return;
        GameObject* step = steps->children()[i];
        // The pivot is taken once, before the ghost moves. From upright at (0, 1, 0), Right pivots
        // about (0.5, 0, 0) and ends lying at (1.5, 0.5, 0).
        const Turn turn = turnFor(step->name());
        // Over the bottom edge on the roll's side.
        const Vec3 pivot = ghost->position() + turn.toward * halfExtent(*ghost, turn.toward) -
                           Vec3{0, halfExtent(*ghost, {0, 1, 0}), 0};
        // With reduced motion the ghost stands in each pose in turn, in the
        // time a roll takes, instead of rolling and gliding between them.
        const bool still = scene().reducedMotion();
        for (int k = 0; k < kRollSteps; ++k) {
            if (!still) ghost->rotateAround(pivot, turn.axis, turn.sign * kStepDegrees);
            co_await nextFrame();
            if (run != runs_) co_return;
        }
        // Where a tile carried the block on, the ghost follows.
        const Vec3 from = ghost->position(), fromScale = ghost->localScale();
        const Vec3 to = step->position(), toScale = step->localScale();
        // `from` is the pose after the roll, so a plain move differs from its step by almost
        // nothing and skips both branches. A gap above 1.6 shrinks the ghost away, moves it while
        // tiny and grows it at the target.
        if (!still && (to - from).length() > kFar) {
            for (float t = 0; t < kGlide; t += deltaTime()) {
                ghost->setLocalScale(fromScale * (1 - t / kGlide));
                co_await nextFrame();
                if (run != runs_) co_return;
            }
            ghost->setPosition(to);
            ghost->setRotation(step->rotation());
            for (float t = 0; t < kGlide; t += deltaTime()) {
                ghost->setLocalScale(toScale * (t / kGlide));
                co_await nextFrame();
                if (run != runs_) co_return;
            }
        } else if (!still && ((to - from).length() > 0.05f || (toScale - fromScale).length() > 0.05f)) {
            // Only place and size blend here. Since `t` ends the loop before a full blend is
            // drawn, the assignments below supply the exact end and the rotation.
            for (float t = 0; t < kGlide; t += deltaTime()) {
                ghost->setPosition(Vec3::lerp(from, to, t / kGlide));
                ghost->setLocalScale(Vec3::lerp(fromScale, toScale, t / kGlide));
                co_await nextFrame();
                if (run != runs_) co_return;
            }
        }
        // The step's own pose: no drift over a long solution.
        ghost->setPosition(to);
        ghost->setRotation(step->rotation());
        ghost->setLocalScale(toScale);
        co_await seconds(kBetweenMoves);
    }
    if (run != runs_) co_return;
    co_await seconds(1.0);
    // An outdated run must not call stop, which would hide the ghost of the run that replaced it.
    if (run == runs_) stop();
}

// Harmless when nothing plays, so level changes call it without checking `showing`.
void ShowMe::stop() {
    ++runs_;
    showing = false;
    label("Show me");
    if (ghost) ghost->setActive(false);
}

void ShowMe::label(const char* text) {
    if (GameObject* l = childNamed(button, "Label"))
        if (auto* t = l->getComponent<Text>()) t->text = text;
}

}  // namespace tumble
