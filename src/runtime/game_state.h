#pragma once
// Game state that belongs to no one object: a flag the goal sensor sets and
// the screens read, the level a panel flow is on. It lives in the Scene that
// runs the game, never in a class-wide variable, so two scenes in one process
// (tests, say) never share it. Two lifetimes:
//   - Scene::state<T>(): the loaded scene's; a new one comes with each scene load;
//   - Scene::session<T>(): the run's; it outlives scene loads and game switches.
// T is a plain struct whose defaults are the values at the start; the first
// use creates it.

#include <map>
#include <memory>
#include <typeindex>

namespace tumble {

class GameState {
public:
    template <class T> T& get() {
        auto& slot = slots_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<Slot<T>>();
        return static_cast<Slot<T>&>(*slot).value;
    }
    // Without creating it: the defaults until the first get() (the state dump reads this way).
    template <class T> const T& peek() const {
        auto it = slots_.find(std::type_index(typeid(T)));
        if (it == slots_.end()) {
            static const T defaults{};
            return defaults;
        }
        return static_cast<const Slot<T>&>(*it->second).value;
    }
    void clear() { slots_.clear(); }

private:
    struct Base {
        virtual ~Base() = default;
    };
    template <class T> struct Slot final : Base {
        T value{};
    };
    std::map<std::type_index, std::unique_ptr<Base>> slots_;
};

}  // namespace tumble
