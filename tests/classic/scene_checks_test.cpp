// What the classic game's components cannot work without is refused at
// load, with a message naming the file, the object, the component and the
// field.

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/json_scene_loader.h"

using namespace tumble;

namespace {

// One scene per row. The message leaves out the "test.json: " prefix, which the test puts in front
// before it compares.
struct Refused {
    const char* name;
    const char* objects;  // the "objects" array of a scene file
    const char* message;  // the whole message after "test.json: "
};

// An unset field, an explicit null, an empty list and a null inside a list are separate rows,
// because each reaches the check in a different form. The object is named by its path from the
// root, so the nested row expects 'Canvas/Flow'. The keeper row points its other three fields at
// real objects, which leaves 'spare' as the one thing to refuse.
const Refused kRefused[] = {
    {"pivotMissing", R"([{"name": "Block", "components": [{"type": "PlayerMovement"}]}])",
     "object 'Block': component 'PlayerMovement': field 'pivotObject': must name an object"},
    {"pivotNull",
     R"([{"name": "Block", "components": [{"type": "PlayerMovement", "fields": {"pivotObject": null}}]}])",
     "object 'Block': component 'PlayerMovement': field 'pivotObject': must name an object"},
    {"levelsMissing", R"([{"name": "Canvas", "children": [{"name": "Flow", "components": [{"type": "GM"}]}]}])",
     "object 'Canvas/Flow': component 'GM': field 'levels': must list at least one object, and no null"},
    {"levelsEmpty", R"([{"name": "Canvas", "components": [{"type": "GM", "fields": {"levels": []}}]}])",
     "object 'Canvas': component 'GM': field 'levels': must list at least one object, and no null"},
    {"levelsHoldNull",
     R"([{"name": "L1"}, {"name": "Canvas", "components": [{"type": "GM", "fields": {"levels": ["L1", null]}}]}])",
     "object 'Canvas': component 'GM': field 'levels': must list at least one object, and no null"},
    {"keeperWithoutSpare",
     R"([{"name": "L", "children": [{"name": "Course"}, {"name": "End"}, {"name": "Block", "components": [
         {"type": "BlockKeeper", "fields": {"level": "L", "course": "L/Course", "endMarker": "L/End"}}]}]}])",
     "object 'L/Block': component 'BlockKeeper': field 'spare': must name an object"},
};

TEST(SceneChecks, UnsetRequiredFieldsFailTheLoad) {
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(".", registry);
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, since names such as "Canvas" and "Block" come back in several
        // rows and must not meet objects from an earlier one.
        Scene scene;
        std::string error;
        EXPECT_FALSE(loader.buildText(scene, std::string(R"({"objects": )") + c.objects + "}", "test.json", error));
        // The whole text is compared, so rewording a message in the loader or a component means
        // changing the table too.
        EXPECT_EQ(error, std::string("test.json: ") + c.message);
    }
}

// The counterpart to the table: the same two components load once their fields name objects in the
// same scene, so the refusals above come from the field values and not from the component types.
TEST(SceneChecks, ASetPivotAndLevelsLoad) {
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(".", registry);
    Scene scene;
    std::string error;
    EXPECT_TRUE(loader.buildText(scene, R"({"objects": [{"name": "Pivot"}, {"name": "L1"},
        {"name": "Block", "components": [{"type": "PlayerMovement", "fields": {"pivotObject": "Pivot"}}]},
        {"name": "Canvas", "components": [{"type": "GM", "fields": {"levels": ["L1"]}}]}]})",
                                 "test.json", error))
        << error;
}

}  // namespace
