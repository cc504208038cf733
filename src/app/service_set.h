#pragma once
// The backends of one run, owned together; the scene gets plain pointers.

#include <filesystem>
#include <iosfwd>
#include <memory>

#include "app/app.h"
#include "runtime/background.h"
#include "runtime/board_shelf.h"
#include "runtime/services.h"

namespace tumble {

struct ServiceSet {
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<TweenService> tweens;
    std::unique_ptr<ProgressStore> store;
    std::unique_ptr<AudioOutput> audio;    // null headless: plays are only traced
    std::unique_ptr<LinkOpener> links;     // null headless: links are only traced
    std::unique_ptr<AdvertService> adverts;
    std::unique_ptr<Clipboard> clipboard;  // null headless and in the browser
    std::unique_ptr<BackgroundWork> work;  // null where the run has no worker thread
    std::unique_ptr<BoardShelf> shelf;     // beside the progress file, or in memory as the store is

    Services view(TraceSink* trace) const {
        Services s;
        s.trace = trace;
        s.physics = physics.get();
        s.tweens = tweens.get();
        s.store = store.get();
        s.audio = audio.get();
        s.links = links.get();
        s.adverts = adverts.get();
        s.work = work.get();
        s.clipboard = clipboard.get();
        s.shelf = shelf.get();
        return s;
    }
    // Sends the backends' notices for the player (a progress file set aside,
    // progress kept in memory) to the scene's log, the pending ones at once.
    void reportTo(Scene& scene) const;
};

// Builds the backends for a run. Headless runs record sounds and links in the
// trace instead of playing or opening them. (The browser build has its own,
// in app/web/.)
// `dataDir` holds the game's own pages that links may open. An audio backend
// already in `out` is kept.
bool makeServices(const AppOptions& options, const std::filesystem::path& dataDir, ServiceSet& out, std::ostream& err);

}  // namespace tumble
