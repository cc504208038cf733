#include "runtime/events.h"

#include <algorithm>

#include "runtime/component.h"
#include "runtime/game_object.h"

namespace tumble {

void EventBus::forget(const Component& owner) {
    if (delivering_) {
        // The round walks the list: mark now, sweep when it ends.
        for (Listener& l : listeners_)
            if (l.owner == &owner) l.owner = nullptr;
        return;
    }
    std::erase_if(listeners_, [&](const Listener& l) { return l.owner == &owner; });
}

void EventBus::forget(std::vector<const Component*> owners) {
    if (owners.empty() || listeners_.empty()) return;
    std::sort(owners.begin(), owners.end());
    const auto gone = [&](const Listener& l) { return std::binary_search(owners.begin(), owners.end(), l.owner); };
    if (delivering_) {
        for (Listener& l : listeners_)
            if (l.owner && gone(l)) l.owner = nullptr;
        return;
    }
    std::erase_if(listeners_, gone);
}

void EventBus::deliver(const std::function<void()>& overflow) {
    if (delivering_ || queue_.empty()) return;  // a listener's post joins the running round
    delivering_ = true;
    std::size_t delivered = 0;
    for (std::size_t next = 0; next < queue_.size(); ++next) {
        if (++delivered > kMaxRound) {
            if (overflow) overflow();
            break;
        }
        // A listener may post (growing queue_) or listen (growing
        // listeners_): hold the event itself and walk by index.
        std::unique_ptr<Event> event = std::move(queue_[next]);
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Listener& l = listeners_[i];
            // A destroyed object is out of every hook at once, though freed later.
            if (l.owner && l.type == event->type() && !l.owner->gameObject().destroyed()) l.call(event->data());
        }
    }
    queue_.clear();
    std::erase_if(listeners_, [](const Listener& l) { return l.owner == nullptr; });
    delivering_ = false;
}

}  // namespace tumble
