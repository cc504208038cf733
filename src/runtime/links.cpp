/*
 * Decides by text alone whether a link may be opened: first as a page of the game, then by its
 * scheme. Nothing is fetched or looked up.
 */
#include "runtime/links.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tumble {

bool isShippedPage(std::string_view url) {
    constexpr std::string_view folder = "pages/", suffix = ".html";
    // The size test refuses an empty name: "pages/.html" has 11 characters, just the 6 and 5 of
    // the two ends.
    if (!url.starts_with(folder) || !url.ends_with(suffix) || url.size() <= folder.size() + suffix.size()) return false;
    std::string_view name = url.substr(folder.size(), url.size() - folder.size() - suffix.size());
    // With no dot or slash allowed, a name cannot lead out of the folder.
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char ch) { return std::isalnum(ch) || ch == '-' || ch == '_'; });
}

bool isOpenableLink(std::string_view url) {
    if (isShippedPage(url)) return true;
    if (std::any_of(url.begin(), url.end(), [](unsigned char ch) { return std::iscntrl(ch) || ch == ' '; }))
        return false;
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char ch) { return std::tolower(ch); });
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "mailto") return true;
    if (scheme != "http" && scheme != "https") return false;
    return rest.size() > 2 && rest.substr(0, 2) == "//";
}

}  // namespace tumble
