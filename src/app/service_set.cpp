#include "app/service_set.h"

#include <ostream>

#include "platform/bullet_physics.h"
#include "platform/folder_shelf.h"
#include "platform/logging_adverts.h"
#include "platform/sdl_audio.h"
#include "platform/sqlite_store.h"
#if !defined(__EMSCRIPTEN__)
#include "platform/sdl_clipboard.h"
#include "platform/thread_work.h"
#include "platform/xdg_link_opener.h"
#endif
#include "runtime/memory_store.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"

namespace tumble {

void ServiceSet::reportTo(Scene& scene) const {
    if (auto* sqlite = dynamic_cast<SqliteStore*>(store.get()))
        sqlite->setReporter([&scene](const std::string& notice) { scene.log(notice); });
}

bool makeServices(const AppOptions& options, const std::filesystem::path& dataDir, ServiceSet& out, std::ostream& err) {
    out.physics = std::make_unique<BulletPhysics>();
    out.tweens = std::make_unique<Tweener>();
    // Runs without --store that no player plays (headless, or a window driven by
    // --input or --screenshot: tests, replays, pictures) never touch the player's file.
    bool scripted = options.headless || !options.input.empty() || !options.screenshot.empty();
    // The player's boards go where the progress goes: beside its file, or in memory with it.
    if (scripted && options.store.empty()) {
        out.store = std::make_unique<MemoryStore>();
        out.shelf = std::make_unique<MemoryShelf>();
    } else {
        const std::filesystem::path file = options.store.empty() ? defaultStorePath() : std::filesystem::path(options.store);
        out.store = std::make_unique<SqliteStore>(file, err);
        out.shelf = std::make_unique<FolderShelf>(shelfFolderFor(file));
    }
#if !defined(__EMSCRIPTEN__)  // the WebAssembly command line runs headless only (the page has its own backends)
    if (!options.headless) out.links = std::make_unique<XdgLinkOpener>(err, "xdg-open", dataDir);
    // Says so once and stays silent without a device. One made already (on a loading thread) stays.
    if (!options.headless && !out.audio) out.audio = std::make_unique<SdlAudio>();
    if (!options.headless) out.clipboard = std::make_unique<SdlClipboard>();
    // A played window checks boards on a worker thread; scripted runs check
    // them in slices a frame, so their traces are the same every time.
    if (!scripted) out.work = std::make_unique<ThreadWork>();
#else
    (void)dataDir;
#endif
    out.adverts = std::make_unique<LoggingAdverts>(options.headless ? nullptr : &err);
    return true;
}

}  // namespace tumble
