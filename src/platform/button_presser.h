#pragma once
// Presses screen buttons from the pointer's edges, the way desktop and
// phone buttons behave: the pointer must go down and come up on the same
// interactable button (a drag off it cancels). The press goes through
// Scene::press, exactly as a scripted `click` does, before the frame runs.
// Shared by the desktop window and the browser's.

#include <vector>

#include "platform/sdl_input.h"
#include "platform/widget_layout.h"

namespace tumble {

class ButtonPresser {
public:
    // Lays the widgets out on a drawable of `width` x `height` pixels (into
    // `layout`) when there are edges, and presses what they complete.
    void apply(Scene& scene, const std::vector<SdlInput::PointerEdge>& edges, float width, float height,
               WidgetLayout& layout);
    // The button the pointer went down on and has not left yet, if any.
    const GameObject* held() const { return held_; }

private:
    const GameObject* held_ = nullptr;
};

}  // namespace tumble
