#include "platform/button_presser.h"

#include "runtime/scene.h"

namespace tumble {

void ButtonPresser::apply(Scene& scene, const std::vector<SdlInput::PointerEdge>& edges, float width, float height,
                          WidgetLayout& layout) {
    if (edges.empty()) return;
    layoutWidgets(scene, width, height, layout);
    for (const SdlInput::PointerEdge& edge : edges) {
        GameObject* under = layout.buttonAt(edge.position);
        if (edge.down) {
            held_ = under;
            continue;
        }
        // Compared by address only: the held object may be gone by now.
        bool same = under && under == held_;
        held_ = nullptr;
        if (!same) continue;
        scene.press(*under);
        layoutWidgets(scene, width, height, layout);  // the press may change panels
    }
}

}  // namespace tumble
