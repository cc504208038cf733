#include "runtime/look.h"

#include <cassert>

namespace tumble {

namespace {

int surfacesOf(const Look& look) {
    int n = look.surface.plain() ? 0 : 1;
    for (const LookPart& part : look.parts) n += part.surface.plain() ? 0 : 1;
    return n;
}

}  // namespace

void LookTable::add(std::string name, Look look) {
    looks_.insert_or_assign(std::move(name), std::move(look));
    int surfaces = 0;
    for (const auto& [_, l] : looks_) surfaces += surfacesOf(l);
    // More would draw plain: raise kMaxSurfaces (and the shaders' table with it).
    assert(surfaces <= kMaxSurfaces);
    (void)surfaces;
}

const Look* LookTable::find(std::string_view name) const {
    auto it = looks_.find(name);
    return it == looks_.end() ? nullptr : &it->second;
}

}  // namespace tumble
