#pragma once
// Trigger contacts: the rules that turn the physics world's overlaps into
// Enter, Stay and Exit. The backend only says which pairs overlap now
// (PhysicsWorld::overlaps); everything below is kept here, for any backend.
//
// What pairs: two live colliders (enabled, on an object active in the
// hierarchy) with at least one trigger between them and at least one rigid
// body (a collider belongs to the body on its object or its nearest
// ancestor), never two colliders of one body. Faces that touch overlap, so
// boards keep their trigger volumes inset from the cells' borders (0.05 or
// more) where a resting block must not meet them.
//
// When, in each fixed step (see the frame order in runtime/scene.h):
//   1. before the step's fixedUpdate hooks: Enter for pairs that poses set
//      since the last step formed (a routine's last turn, a placement), so
//      a pose that the next hook changes again still meets what it touches;
//   2. the hooks run, then the physics step moves the bodies;
//   3. after the step: Exit for pairs that ended by motion, Enter for new
//      pairs, Stay for pairs that last (none for a pair that entered in 1).
//
// Order: events of one batch go by pair, pairs sorted by the registration
// numbers of their colliders (the first registered first); each event goes
// to the components of the first collider's object, then the second's.
//
// Switching off: a collider disabled, deactivated (itself or an ancestor)
// or destroyed drops its pairs at once, without Exit; switched on again, it
// enters anew with what it overlaps at the next step. Because handlers may
// switch anything off, every call re-checks that both colliders are still
// live, and drops the pair (no further calls) when one is not.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/services.h"

namespace tumble {

enum class TriggerPhase { Enter, Stay, Exit };

class ContactTracker {
public:
    // Runs phase 1 against what overlaps now, dispatching through the scene.
    void enterNew(Scene& scene, const std::vector<ColliderPair>& now);
    // Runs phase 3 against what overlaps after the step.
    void afterStep(Scene& scene, const std::vector<ColliderPair>& now);
    // The collider went off or is going away: its pairs end without Exit.
    void drop(const Collider& collider);
    // Pairs tracked now (for tests and the overlay).
    std::size_t pairs() const { return pairs_.size(); }

private:
    struct Pair {
        std::uint64_t a, b;  // registration numbers, a < b
        Collider* first;
        Collider* second;
        friend bool operator<(const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
        friend bool operator==(const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }
    };
    struct Event {
        Pair pair;
        TriggerPhase phase;
    };

    // The pairs keyed and sorted by registration numbers.
    static void keyed(const std::vector<ColliderPair>& now, std::vector<Pair>& out);
    void dispatch(Scene& scene);

    std::vector<Pair> pairs_;         // sorted
    std::vector<Pair> enteredEarly_;  // sorted: entered in phase 1 of this step
    std::vector<Event> events_;       // the batch being built
    std::vector<Event> batch_;        // the batch being dispatched
    std::vector<Pair> current_;       // scratch, kept for its capacity
};

}  // namespace tumble
