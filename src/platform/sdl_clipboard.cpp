#include "platform/sdl_clipboard.h"

#include <SDL.h>

namespace tumble {

std::optional<std::string> SdlClipboard::text() {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* raw = SDL_GetClipboardText();  // "" with an error set when it cannot be read
    if (!raw) return std::nullopt;
    std::string out = raw;
    SDL_free(raw);
    if (out.empty()) return std::nullopt;
    return out;
}

void SdlClipboard::setText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

}  // namespace tumble
