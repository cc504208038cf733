#pragma once
#include <string_view>

namespace tumble {
// True for http, https and mailto links with something after the scheme and
// no control characters; the only links the game may open.
bool isOpenableLink(std::string_view url);
}  // namespace tumble
