#pragma once
// The hash behind the drawing signatures (GlRenderer, GlUi): equal
// signatures, the same picture, so the window skips the GL work of a frame
// that would draw what it already shows. It runs over every instance and
// vertex of every frame, so it takes eight bytes a step: each word goes in
// by an xor, a multiply and a shift, a step that never maps two different
// words to one hash. Trailing bytes go one by one (FNV-1a).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tumble {

inline constexpr std::uint64_t kFrameHashSeed = 1469598103934665603ull;

inline std::uint64_t mixFrameHash(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 32;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace tumble
