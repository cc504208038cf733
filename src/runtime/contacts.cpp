/*
 * Compares the overlapping pairs with those tracked before and sends the differences as Enter,
 * Stay and Exit. Both phases sort the pairs by registration number, build a batch in events_,
 * update pairs_ and only then dispatch. enterNew must run at most once between two afterStep
 * calls, because afterStep clears enteredEarly_.
 */
#include "runtime/contacts.h"

#include <algorithm>
#include <iterator>

#include "runtime/game_object.h"
#include "runtime/lifetime.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace tumble {

void ContactTracker::keyed(const std::vector<ColliderPair>& now, std::vector<Pair>& out) {
    out.clear();
    for (const ColliderPair& p : now) {
        Collider* first = p.first;
        Collider* second = p.second;
        // The lower number goes first, so a pair reported as (7,3) and again as (3,7) gives two
        // equal entries, which the sort brings together and unique reduces to one.
        if (first->registration() > second->registration()) std::swap(first, second);
        out.push_back({first->registration(), second->registration(), first, second});
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void ContactTracker::enterNew(Scene& scene, const std::vector<ColliderPair>& now) {
    events_.clear();
    keyed(now, current_);
    for (const Pair& p : current_)
        if (!std::binary_search(pairs_.begin(), pairs_.end(), p)) {
            events_.push_back({p, TriggerPhase::Enter});
            enteredEarly_.push_back(p);
        }
    // Pairs that have ended are not handled here; afterStep sends their Exit.
    if (events_.empty()) return;
    // They join the tracked pairs, so the step that follows judges them like the others.
    current_.clear();
    std::merge(pairs_.begin(), pairs_.end(), enteredEarly_.begin(), enteredEarly_.end(), std::back_inserter(current_));
    pairs_.swap(current_);
    dispatch(scene);
}

void ContactTracker::afterStep(Scene& scene, const std::vector<ColliderPair>& now) {
    keyed(now, current_);
    const std::vector<Pair>& current = current_;
    events_.clear();
    // Walks two sorted lists side by side. With (1,2) and (1,5) tracked and (1,5) and (3,4)
    // overlapping now, it gives Exit for (1,2), Stay for (1,5) and Enter for (3,4).
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < current.size()) {
        if (j == current.size() || (i < pairs_.size() && pairs_[i] < current[j])) {
            events_.push_back({pairs_[i++], TriggerPhase::Exit});
        } else if (i == pairs_.size() || current[j] < pairs_[i]) {
            events_.push_back({current[j++], TriggerPhase::Enter});
        } else {
            if (!std::binary_search(enteredEarly_.begin(), enteredEarly_.end(), current[j]))
                events_.push_back({current[j], TriggerPhase::Stay});
            ++i;
            ++j;
        }
    }
    enteredEarly_.clear();
    pairs_.swap(current_);
    dispatch(scene);
}

void ContactTracker::drop(const Collider& collider) {
    const auto involves = [&collider](const Pair& p) { return p.first == &collider || p.second == &collider; };
    std::erase_if(pairs_, involves);
    std::erase_if(enteredEarly_, involves);
    // Events still to come in this batch: `dispatch` sees the collider off.
}

void ContactTracker::dispatch(Scene& scene) {
    TUMBLE_CHECK(std::is_sorted(pairs_.begin(), pairs_.end()) &&
                 std::adjacent_find(pairs_.begin(), pairs_.end()) == pairs_.end());
    // Moved out first: a handler may switch colliders off (`drop` hears of
    // it), so each call re-checks both sides.
    batch_.swap(events_);
    events_.clear();
    for (const Event& ev : batch_) {
        for (int side = 0; side < 2; ++side) {
            // Checked before each side, so if the first object's handler switches either collider
            // off, the second object is not called.
            if (!ev.pair.first->live() || !ev.pair.second->live()) break;
            if (side == 0)
                scene.dispatchTrigger(*ev.pair.first, *ev.pair.second, ev.phase);
            else
                scene.dispatchTrigger(*ev.pair.second, *ev.pair.first, ev.phase);
        }
    }
    batch_.clear();
}

}  // namespace tumble
