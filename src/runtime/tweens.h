#pragma once
// The tween service: moves (world position), scales (local scale) and turns
// (Euler angles, each axis its shortest way) scene objects over time.
//
// Game code starts tweens one way: build a TweenDef and hand it to
// startTween(), which also copes with a scene that has no tween service:
//
//   startTween(scene(), {.target = &gameObject(), .kind = TweenKind::Scale,
//                        .to = {.x = 0.0f}, .duration = 0.5f});
//
// Rules the game relies on:
// - A tween starts from the object's value at the moment of startTween() and
//   takes its first step in the tween phase of the same frame (a tween started
//   between frames, by a button press, in the next frame's). So a 0.5 s tween
//   started in a routine at 60 frames per second lands on the 30th tween
//   phase, counting the one of the frame that started it.
// - Axes left out keep their values: move and scale write only the axes they
//   name, every step; rotate keeps the other angles it started with.
// - One move, one scale and one rotate tween at most per object: a new one of
//   a kind replaces the running one of that kind, which stops where it is and
//   does not complete. Different kinds run together.
// - The last step sets the target exactly, then calls the completion (on
//   completionTarget, or on the tweened object when that is null).
//   Duration 0 (or less) lands at the first step.
// - Completions run inside advance(); a tween a completion starts takes its
//   first step in the next frame. stopAll() leaves every object where it is
//   and calls no completion; from a completion it also stops the tweens that
//   finish later in the same phase.
// - A tween on a destroyed object stops without completing; a completion
//   whose target is destroyed is skipped.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace tumble {

// Easing curves by name: "linear", then quad, cubic, quart, quint, sine, expo
// and circ, each as "inX", "outX" and "inOutX" (e.g. "inOutSine"). Takes the
// elapsed fraction in [0, 1], gives the eased fraction (0 at 0, 1 at 1).
using EaseFunction = float (*)(float);
// Null for a name the table lacks.
EaseFunction findEase(std::string_view name);

class Tweener : public TweenService {
public:
    // An unknown easing curve falls back to linear with one log line.
    void start(const TweenDef& def) override;
    void stopAll() override;
    void advance(Scene& scene, float dt) override;
    void forget(GameObject& object) override;
    void stopTweensOf(GameObject& object) override;
    std::size_t running() const override;

private:
    struct Tween {
        TweenDef def;
        EaseFunction ease = nullptr;
        Vec3 from;          // start value: position, scale or Euler angles
        Vec3 rotateBy;      // Rotate: the shortest signed turn per axis
        double elapsed = 0;
        std::uint64_t id = 0;
        bool live = true;
    };

    void step(Tween& tween, float fraction) const;
    void land(Tween& tween) const;

    std::vector<Tween> tweens_;
    std::uint64_t nextId_ = 1;
    // Tweens with ids from here on were started during the current advance().
    std::uint64_t firstNewId_ = 0;
    bool advancing_ = false;
};

// Starts the tween on the scene's tween service. Without one (a test scene
// built without tweens) the request is dropped with a log line.
void startTween(Scene& scene, const TweenDef& def);
// Stops every running tween of the scene; nothing without a tween service.
void stopAllTweens(Scene& scene);
// Stops the object's own tweens where they are, calling no completion.
void stopTweensOf(Scene& scene, GameObject& object);

}  // namespace tumble
