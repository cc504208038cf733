#pragma once
// The clipboard through SDL: the desktop's own, in a windowed run.

#include "runtime/background.h"

namespace tumble {

class SdlClipboard final : public Clipboard {
public:
    std::optional<std::string> text() override;
    void setText(const std::string& text) override;
};

}  // namespace tumble
