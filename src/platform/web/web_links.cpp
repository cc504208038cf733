#include "platform/web/web_links.h"

#include <emscripten.h>

#include <ostream>

#include "runtime/links.h"

namespace tumble {

namespace {
// A press is handled in the animation frame after the finger lifts, still
// within the browser's short window of user activation, so the tab opens
// rather than being taken for a pop-up. 0 when the browser blocked it.
EM_JS(int, tumble_open_link, (const char* url), {
    try {
        window.open(UTF8ToString(url), '_blank', 'noopener');
        // With noopener the result is always null; only a throw means failure.
        return 1;
    } catch (e) {
        return 0;
    }
});
}  // namespace

void WebLinkOpener::open(const std::string& url) {
    if (!isOpenableLink(url)) {
        err_ << "tumble: link refused (only http, https and mailto links and the game's own pages open): " << url << '\n';
        return;
    }
    if (!tumble_open_link(url.c_str())) err_ << "tumble: the browser would not open " << url << '\n';
}

}  // namespace tumble
