#pragma once
// A lamp hung under a bridge, beside the ray probe that watches the same
// spot: it lights while the block (an object tagged "End") lies straight
// above it and goes dark once the block has crossed. Drawing only: it
// changes its bulb's colour and look, nothing the game reads.
//
// Scene contract: `bulb` is the Visual it lights (checked at load).

#include <string>

#include "classic/classic_looks.h"
#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class Visual;

class Lamp : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    Visual* bulb = nullptr;
    Color offColor{0.42f, 0.40f, 0.34f, 1};
    Color onColor{1.0f, 0.86f, 0.42f, 1};
    std::string onMark = kLampLitLook;  // the look of the lit bulb (a glow)

    void start() override;
    // Casts one ray up from the lamp each frame; lit while it meets the block.
    void update() override;

    bool lit() const { return lit_; }

private:
    void show();
    bool lit_ = false;
};

}  // namespace tumble
