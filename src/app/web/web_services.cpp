// The browser's backends: progress in the browser's own storage, sound
// started on the first tap, links in a new tab; physics, tweens and the
// advert log as on the desktop.

#include <emscripten.h>

#include <ostream>

#include "app/service_set.h"
#include "platform/bullet_physics.h"
#include "platform/logging_adverts.h"
#include "platform/text_shelf.h"
#include "platform/text_value_store.h"
#include "platform/web/local_storage.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_links.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"

namespace tumble {

namespace {
// Shown on the page too: the player should know progress will not last.
EM_JS(void, tumble_page_notice, (const char* text), {
    if (Module.onNotice) Module.onNotice(UTF8ToString(text));
});
}  // namespace

void ServiceSet::reportTo(Scene& scene) const {
    if (auto* web = dynamic_cast<TextValueStore*>(store.get()))
        web->setReporter([&scene](const std::string& notice) {
            scene.log(notice);
            tumble_page_notice(notice.c_str());
        });
}

bool makeServices(const AppOptions&, const std::filesystem::path&, ServiceSet& out, std::ostream& err) {
    out.physics = std::make_unique<BulletPhysics>();
    out.tweens = std::make_unique<Tweener>();
    out.store = std::make_unique<TextValueStore>(openLocalStorage());
    out.shelf = std::make_unique<TextShelf>(openLocalStorage());
    out.audio = std::make_unique<WebAudio>();
    out.links = std::make_unique<WebLinkOpener>(err);
    out.adverts = std::make_unique<LoggingAdverts>(&err);
    return true;
}

}  // namespace tumble
