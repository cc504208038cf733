#include "app/service_set.h"

#include <ostream>

#include "runtime/memory_store.h"

namespace tumble {

Services ServiceSet::view(TraceSink* trace) const {
    Services s;
    s.trace = trace;
    s.physics = physics.get();
    s.tweens = tweens.get();
    s.store = store.get();
    s.audio = audio.get();
    s.links = links.get();
    s.adverts = adverts.get();
    return s;
}

bool makeServices(const AppOptions&, ServiceSet& out, std::ostream&) {
    out.store = std::make_unique<MemoryStore>();
    return true;
}

}  // namespace tumble
