/*
 * Accepts or refuses a link by its characters, its scheme and the first characters after it,
 * without parsing the rest.
 */
#include "runtime/links.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tumble {

bool isOpenableLink(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), [](unsigned char ch) { return std::iscntrl(ch) || ch == ' '; }))
        return false;
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
    std::string scheme(url.substr(0, colon));
    // Lower case first, so HTTPS: passes like https:.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char ch) { return std::tolower(ch); });
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "mailto") return true;
    if (scheme != "http" && scheme != "https") return false;
    return rest.size() > 2 && rest.substr(0, 2) == "//";
}

}  // namespace tumble
