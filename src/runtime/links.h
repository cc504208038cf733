#pragma once
#include <string_view>

namespace tumble {
// A page shipped with the game: "pages/NAME.html" (letters, digits, - and _),
// opened from the data folder on the desktop and beside the page in the browser.
bool isShippedPage(std::string_view url);
// True for http, https and mailto links with something after the scheme and
// no control characters, and for the game's own pages; the only links the
// game may open.
bool isOpenableLink(std::string_view url);
}  // namespace tumble
