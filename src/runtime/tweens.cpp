/*
 * Changes an object's position, scale or Euler angles over time. start() records the present value
 * and appends an entry to tweens_; advance() walks that vector, writing eased values through
 * step() until the duration is used up, then the end value through land(), and calls the
 * completion. Completions can call back in here, so while advancing_ is set the other methods only
 * clear an entry's live flag, and advance() erases the dead entries after its walk. The free
 * functions at the end forward to the scene's service.
 */
#include "runtime/tweens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "runtime/game_object.h"
#include "runtime/scene.h"

namespace tumble {

namespace {

// Frame steps are floats summed in double: 30 steps of 1/60 s must count as
// 0.5 s even when rounding leaves them a hair short.
constexpr double kLandingSlack = 1e-6;

constexpr float kPi = std::numbers::pi_v<float>;

float linear(float t) { return t; }
float inQuad(float t) { return t * t; }
float outQuad(float t) { return 1 - (1 - t) * (1 - t); }
// The in-out curves join two mirrored halves at 0.5: here t = 0.25 gives 0.125 and t = 0.75 gives
// 1 - 0.25 / 2 = 0.875.
float inOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }
float inCubic(float t) { return t * t * t; }
float outCubic(float t) { return 1 - std::pow(1 - t, 3.0f); }
float inOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }
float inQuart(float t) { return t * t * t * t; }
float outQuart(float t) { return 1 - std::pow(1 - t, 4.0f); }
float inOutQuart(float t) { return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2; }
float inQuint(float t) { return t * t * t * t * t; }
float outQuint(float t) { return 1 - std::pow(1 - t, 5.0f); }
float inOutQuint(float t) { return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2; }
float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
float outSine(float t) { return std::sin(t * kPi / 2); }
float inOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }
// The power never reaches 0 (at t = 0 it is 2^-10, about 0.001), so the end point is pinned; the
// other two expo curves do the same.
float inExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
float outExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float inOutExpo(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}
// The circ curves need t within [0, 1]: beyond 1 the root's argument turns negative and the result
// is NaN.
float inCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float outCirc(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
float inOutCirc(float t) {
    return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
}

struct NamedEase {
    const char* name;
    EaseFunction function;
};

constexpr NamedEase kEases[] = {
    {"linear", linear},
    {"inQuad", inQuad},   {"outQuad", outQuad},   {"inOutQuad", inOutQuad},
    {"inCubic", inCubic}, {"outCubic", outCubic}, {"inOutCubic", inOutCubic},
    {"inQuart", inQuart}, {"outQuart", outQuart}, {"inOutQuart", inOutQuart},
    {"inQuint", inQuint}, {"outQuint", outQuint}, {"inOutQuint", inOutQuint},
    {"inSine", inSine},   {"outSine", outSine},   {"inOutSine", inOutSine},
    {"inExpo", inExpo},   {"outExpo", outExpo},   {"inOutExpo", inOutExpo},
    {"inCirc", inCirc},   {"outCirc", outCirc},   {"inOutCirc", inOutCirc},
};

// Compares without regard to case. Taking unsigned char matters, as std::tolower is undefined for
// negative values other than EOF.
bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The signed turn from `from` to `to` degrees the short way, in (-180, 180].
float shortestTurn(float from, float to) {
    // fmod keeps the sign and leaves d within (-360, 360), so one correction is enough. From 350
    // to 10: -340 becomes 20. From 180 to 0: -180 becomes 180, so a half turn always goes the
    // positive way.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

Vec3 current(const GameObject& object, TweenKind kind) {
    switch (kind) {
        case TweenKind::Move: return object.position();
        case TweenKind::Scale: return object.localScale();
        case TweenKind::Rotate: return object.eulerAngles();
    }
    return {};
}

void apply(GameObject& object, TweenKind kind, Vec3 value) {
    switch (kind) {
        case TweenKind::Move: object.setPosition(value); break;
        case TweenKind::Scale: object.setLocalScale(value); break;
        case TweenKind::Rotate: object.setEulerAngles(value); break;
    }
}

}  // namespace

EaseFunction findEase(std::string_view name) {
    for (const NamedEase& e : kEases)
        if (sameLetters(name, e.name)) return e.function;
    return nullptr;
}

void Tweener::start(const TweenDef& def) {
    if (!def.target || def.target->destroyed()) return;
    Tween tween;
    tween.def = def;
    // Written as a negation so that NaN also becomes 0; `<= 0` would let it through.
    if (!(tween.def.duration > 0)) tween.def.duration = 0;
    tween.ease = findEase(def.ease);
    if (!tween.ease) {
        def.target->scene().log("tween: unknown easing curve '" + def.ease + "', using linear");
        tween.ease = linear;
    }
    tween.from = current(*def.target, def.kind);
    if (def.kind == TweenKind::Rotate) {
        const TweenAxes& to = def.to;
        // The turn is fixed once, at the start, so the direction cannot flip midway. An axis left
        // out turns by 0.
        tween.rotateBy = {to.x ? shortestTurn(tween.from.x, *to.x) : 0, to.y ? shortestTurn(tween.from.y, *to.y) : 0,
                          to.z ? shortestTurn(tween.from.z, *to.z) : 0};
    }
    tween.id = nextId_++;

    // One tween per kind and object: the running one stops where it is.
    for (Tween& other : tweens_)
        if (other.live && other.def.target == def.target && other.def.kind == def.kind) other.live = false;
    // During advance() an erase would shift entries under its index loop, so dead ones wait for
    // its final sweep.
    if (!advancing_) std::erase_if(tweens_, [](const Tween& t) { return !t.live; });
    tweens_.push_back(std::move(tween));
}

void Tweener::stopAll() {
    for (Tween& t : tweens_) t.live = false;
    if (!advancing_) tweens_.clear();
}

void Tweener::forget(GameObject& object) {
    for (Tween& t : tweens_) {
        if (t.def.target == &object) t.live = false;
        // A tween on another object keeps running but loses its completion. The name is cleared,
        // not the pointer, because a null completionTarget would send the call to the tweened
        // object instead.
        if (t.def.completionTarget == &object) t.def.completion.clear();
    }
    if (!advancing_) std::erase_if(tweens_, [](const Tween& t) { return !t.live; });
}

void Tweener::stopTweensOf(GameObject& object) {
    for (Tween& t : tweens_)
        if (t.def.target == &object) t.live = false;
    if (!advancing_) std::erase_if(tweens_, [](const Tween& t) { return !t.live; });
}

std::size_t Tweener::running() const {
    // Counts by state, not by size: dead entries may still await the sweep, and a destroyed
    // target's tween stays live until advance() meets it.
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) {
        return t.live && t.def.target && !t.def.target->destroyed();
    }));
}

void Tweener::step(Tween& tween, float fraction) const {
    const TweenAxes& to = tween.def.to;
    GameObject& object = *tween.def.target;
    float e = tween.ease(fraction);
    if (tween.def.kind == TweenKind::Rotate) {
        // Built from the start angles, not the current ones: from 350 with a turn of 20, half way
        // writes 360.
        apply(object, TweenKind::Rotate, tween.from + tween.rotateBy * e);
        return;
    }
    // Read afresh each step, so changes other code makes to axes this tween does not name survive.
    Vec3 value = current(object, tween.def.kind);
    if (to.x) value.x = tween.from.x + (*to.x - tween.from.x) * e;
    if (to.y) value.y = tween.from.y + (*to.y - tween.from.y) * e;
    if (to.z) value.z = tween.from.z + (*to.z - tween.from.z) * e;
    apply(object, tween.def.kind, value);
}

void Tweener::land(Tween& tween) const {
    const TweenAxes& to = tween.def.to;
    // Rotate writes the angles as requested, not the sum of start and turn: 350 to 10 ends at 10,
    // not 370. Axes left out return to their start angles.
    Vec3 value = tween.def.kind == TweenKind::Rotate ? tween.from : current(*tween.def.target, tween.def.kind);
    if (to.x) value.x = *to.x;
    if (to.y) value.y = *to.y;
    if (to.z) value.z = *to.z;
    apply(*tween.def.target, tween.def.kind, value);
}

void Tweener::advance(Scene& scene, float dt) {
    // A completion that somehow advances the service again gets nothing.
    if (advancing_) return;
    advancing_ = true;
    // Tweens appended by completions are still reached, since size() is read again on each pass;
    // their ids mark them to be skipped until the next call.
    firstNewId_ = nextId_;
    // A negative step counts as 0, so elapsed time never runs backwards.
    double step = std::max(0.0f, dt);
    // Index loop without references across completions: a completion may
    // start tweens (growing the vector), stop them all, or free objects.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& tween = tweens_[i];
        if (!tween.live || tween.id >= firstNewId_) continue;
        if (tween.def.target->destroyed()) {
            tween.live = false;
            continue;
        }
        tween.elapsed += step;
        // A duration of 0 never passes this test, so the division below cannot be by zero.
        if (tween.elapsed + kLandingSlack < tween.def.duration) {
            this->step(tween, static_cast<float>(tween.elapsed / tween.def.duration));
            continue;
        }
        land(tween);
        // Cleared before the completion runs, so running() called from it no longer counts this
        // tween.
        tween.live = false;
        if (tween.def.completion.empty()) continue;
        GameObject* callee = tween.def.completionTarget ? tween.def.completionTarget : tween.def.target;
        // Copied because the completion may start a tween and reallocate tweens_, leaving `tween`
        // dangling; nothing may use that reference after the call.
        std::string op = tween.def.completion;
        if (callee->destroyed()) continue;
        if (!callee->callOperation(op))
            scene.log("tween completion: no operation '" + op + "' on '" + callee->path() + "'");
    }
    // Sweeps entries that ended in the walk as well as those stopped by completions.
    std::erase_if(tweens_, [](const Tween& t) { return !t.live; });
    advancing_ = false;
}

void startTween(Scene& scene, const TweenDef& def) {
    // Only a dropped start is logged; the stop functions below stay silent, since without a
    // service there is nothing to stop.
    if (TweenService* tweens = scene.services().tweens) {
        tweens->start(def);
        return;
    }
    scene.log("tween dropped: this scene has no tween service");
}

void stopAllTweens(Scene& scene) {
    if (TweenService* tweens = scene.services().tweens) tweens->stopAll();
}

void stopTweensOf(Scene& scene, GameObject& object) {
    if (TweenService* tweens = scene.services().tweens) tweens->stopTweensOf(object);
}

}  // namespace tumble
