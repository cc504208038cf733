#pragma once
// Game events: what happened in a game (a roll ended, the block fell, paint
// was eaten, a course was done), said by the component it happened to and
// heard by whoever cares (moves, undo, stars, captions, sounds, screens), so
// that no component reads another's private flags and nothing depends on the
// order in which hooks run. An event is any copyable struct; each game
// declares its own next to its components.
//
// When: post() only queues. The scene delivers what is queued at the end of
// each phase that runs game code (see the frame order in runtime/scene.h):
// after each fixed step (its contacts included), after the update hooks,
// after the routines and delayed calls, after the tweens, after a button
// press made between frames, and after a scene load. So a listener hears an
// event in the same frame, and in the same fixed step, as it happened.
//
// Order: events go out in the order they were posted; each to its
// listeners in the order they began to listen. An event posted while
// events are delivered goes out in the same round, after those already
// queued.
//
// Who: a listener belongs to a component and hears events whether that
// component is enabled or its object active or not, until the object is
// destroyed (by the game or with a scene load); from then on it hears
// nothing, and it is dropped when the object is freed.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tumble {

class Component;

class EventBus {
public:
    template <class E> void post(E event) {
        queue_.push_back(std::make_unique<Queued<E>>(std::move(event)));
    }
    template <class E> void listen(Component& owner, std::function<void(const E&)> listener) {
        listeners_.push_back({key<E>(), &owner, [call = std::move(listener)](const void* e) {
                                  call(*static_cast<const E*>(e));
                              }});
    }
    // The owner is going away: its listeners are dropped.
    void forget(const Component& owner);
    // The same for many owners in one pass over the listeners (a scene's
    // end takes thousands of components at once).
    void forget(std::vector<const Component*> owners);
    // Delivers every queued event, and those posted meanwhile (the scene's
    // delivery points). A listener that keeps posting is cut off after
    // kMaxRound events in one round, which is logged through `overflow`.
    static constexpr std::size_t kMaxRound = 10000;
    void deliver(const std::function<void()>& overflow = {});
    // Drops what is queued without delivering it (the scene it came from is gone).
    void clear() { queue_.clear(); }
    std::size_t pending() const { return queue_.size(); }

private:
    using Key = const void*;
    template <class E> static Key key() {
        static const char id = 0;
        return &id;
    }
    struct Event {
        virtual ~Event() = default;
        virtual Key type() const = 0;
        virtual const void* data() const = 0;
    };
    template <class E> struct Queued final : Event {
        explicit Queued(E e) : event(std::move(e)) {}
        Key type() const override { return key<E>(); }
        const void* data() const override { return &event; }
        E event;
    };
    struct Listener {
        Key type;
        const Component* owner;  // null once dropped during a round
        std::function<void(const void*)> call;
    };

    std::vector<std::unique_ptr<Event>> queue_;
    std::deque<Listener> listeners_;  // a deque: listening during a call moves no listener
    bool delivering_ = false;
};

}  // namespace tumble
