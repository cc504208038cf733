/*
 * Describes the fixture components to the engine and registers them. Each typeInfo() builds its
 * table in a function-local static on the first call and returns that same object afterwards, so
 * the type() overrides, which call it, and registerFixtureTypes() all hand out one TypeInfo per
 * class.
 */
#include "fixture.h"

namespace fixture {

// One value for the whole class, hence classValue() rather than field() below; the headless test
// expects a dump to show it as 0.
int AllKinds::created = 0;

const TypeInfo& Recorder::typeInfo() {
    // The fixedUpdates and pressed counters stay out of the table, so code that works through it
    // knows of neither.
    static const TypeInfo info = TypeInfo::describe<Recorder>("Recorder")
                                     .field("label", &Recorder::label)
                                     .field("updates", &Recorder::updates)
                                     .op("Press", &Recorder::Press);
    return info;
}

const TypeInfo& AllKinds::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<AllKinds>("AllKinds")
                                     .field("flag", &AllKinds::flag)
                                     .field("count", &AllKinds::count)
                                     .field("speed", &AllKinds::speed)
                                     .field("words", &AllKinds::words)
                                     .field("point", &AllKinds::point)
                                     .field("turn", &AllKinds::turn)
                                     .field("tint", &AllKinds::tint)
                                     .field("clip", &AllKinds::clip)
                                     .field("other", &AllKinds::other)
                                     .field("recorder", &AllKinds::recorder)
                                     .field("many", &AllKinds::many)
                                     .field("recorders", &AllKinds::recorders)
                                     .classValue("created", &AllKinds::created);
    return info;
}

const TypeInfo& Runner::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Runner>("Runner");
    return info;
}

void registerFixtureTypes(TypeRegistry& registry) {
    registry.add(Recorder::typeInfo());
    registry.add(AllKinds::typeInfo());
    registry.add(Runner::typeInfo());
}

}  // namespace fixture
