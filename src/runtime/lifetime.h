#pragma once
// Lifetimes: who owns what, how long a pointer stays good, and what the
// engine refuses while game code runs.
//
// Ownership. The scene owns every object, an object its components.
// Scene::destroy takes an object and its descendants out of every query,
// hook, contact and routine at once, and frees them at the end of the frame
// (or when a scene load replaces the scene). Plain pointers to objects and
// components stay good until then; a component that holds one for longer
// holds it at its own risk (the state dump writes such references as null).
//
// Class-wide `instance` pointers. A singleton publishes itself with
// Component::publish(instance) (in awake()); when it is freed, the engine
// sets the pointer back to null if it still points at it. So `instance` is
// either a live component or null, never a freed one.
//
// Routines. A routine belongs to the component that starts it and ends for
// good when that component's object (or an ancestor) is deactivated or
// destroyed. A routine that drives another object (an effect of one
// component moving the block) is started with that object as well,
// Component::startRoutine(routine, object), and then also ends when that
// object is deactivated or destroyed. An ended routine's frame is freed at
// once, running the destructors of its locals, so cleanup written as a
// guard object runs however the routine ends; a routine that ends itself
// (by deactivating its own object) is freed when its step returns.
//
// Refused while the engine runs game code (hooks, routines, contacts, tweens,
// button presses), each with a log line that says what to use instead:
//   - Scene::loadNow: it would free the objects whose code is on the stack;
//     use Scene::requestLoad, which loads at the end of the frame;
//   - Scene::frame from inside a frame.
// In debug and sanitizer builds the engine also checks its own invariants
// (TUMBLE_CHECK below) and stops at the first that fails.

#include <cstdio>
#include <cstdlib>

// Debug and sanitizer builds: a broken engine invariant stops the program
// with its place and text. Release builds skip the check.
#ifndef NDEBUG
#define TUMBLE_CHECK(condition)                                                                         \
    do {                                                                                                \
        if (!(condition)) {                                                                             \
            std::fprintf(stderr, "%s:%d: engine invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                               \
        }                                                                                               \
    } while (false)
#else
#define TUMBLE_CHECK(condition) \
    do {                        \
    } while (false)
#endif
