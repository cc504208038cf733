#pragma once
// Panel helpers the player features share. Their references are scene data
// and a scene built in code may leave them empty, so each takes null.

#include "runtime/game_object.h"
#include "runtime/scene.h"

namespace tumble::play {

inline void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

inline bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }

inline void press(Scene& scene, GameObject* button) {
    if (button) scene.press(*button);
}

}  // namespace tumble::play
