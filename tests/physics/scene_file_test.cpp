// Colliders and bodies from scene files: entries that load and work, and the
// one message each bad value gives.

#include <gtest/gtest.h>

#include "app/app.h"
#include "physics_scene.h"
#include "platform/json_scene_loader.h"

using namespace tumble;

namespace {

// Builds scenes from JSON strings and checks both outcomes: a good text must give objects that
// simulate, a bad one must fail with a precise message. load() brackets the loader's buildText
// with the scene's begin and end calls, and both tests go through it with a physics_test::World of
// their own. The good scene is judged after running it, the bad ones by the returned flag and the
// error string.
class SceneFile : public ::testing::Test {
protected:
    // The loader receives the registry while it is still empty; the types are registered in the
    // body, before a test can call load().
    SceneFile() : loader(".", registry) { registerAllTypes(registry); }
    bool load(Scene& scene, const std::string& text, std::string& error) {
        scene.beginLoad();
        bool ok = loader.buildText(scene, text, "scenes/board.json", error);
        // Runs after a failed build too, so each beginLoad() gets its endLoad().
        scene.endLoad();
        return ok;
    }
    TypeRegistry registry;
    JsonSceneLoader loader;
};

TEST_F(SceneFile, LoadedBodiesAndCollidersTakePart) {
    physics_test::World w;
    std::string error;
    ASSERT_TRUE(load(*w.scene, R"({"objects":[
        {"name":"Tile","position":[0,-0.1,0],
         "components":[{"type":"BoxCollider","fields":{"size":[3,0.2,3]}}]},
        {"name":"Kill","position":[0,5,0],
         "components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[0.9,1,0.9]}}]},
        {"name":"Block","position":[0,8,0],
         "components":[{"type":"RigidBody","fields":{"isKinematic":false}},
                       {"type":"BoxCollider","fields":{"size":[1,2,1],"center":[0,0,0]}}]},
        {"name":"Ball","position":[5,0,0],
         "components":[{"type":"SphereCollider","fields":{"radius":0.25,"isTrigger":true}}]}
    ]})", error)) << error;
    for (int i = 0; i < 240; ++i) w.scene->frame(1 / 60.f);
    // The tile's top is at -0.1 + 0.1 = 0 and the block is 2 tall, so its centre rests at 1.
    EXPECT_NEAR(w.scene->find("Block")->position().y, 1, 0.02);  // fell past the trigger onto the tile
    auto hit = w.physics.raycast({5, 2, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Ball");
    // The ray starts at y = 2 and the sphere's top is at 0.25, which leaves 1.75; the hit also
    // shows that raycasts report triggers.
    EXPECT_NEAR(hit->distance, 1.75f, 1e-5);
}

TEST_F(SceneFile, BadValueNamesFileObjectComponentAndField) {
    struct Case {
        const char* component;
        const char* fields;
        const char* message;
    } cases[] = {
        {"BoxCollider", R"({"size":[1,2]})",
         "scenes/board.json: object 'Board/Tile': component 'BoxCollider': field 'size': expected an array of 3 "
         "numbers, got an array"},
        {"BoxCollider", R"({"isTrigger":"yes"})",
         "scenes/board.json: object 'Board/Tile': component 'BoxCollider': field 'isTrigger': expected a boolean, "
         "got a string"},
        {"BoxCollider", R"({"center":1})",
         "scenes/board.json: object 'Board/Tile': component 'BoxCollider': field 'center': expected an array of 3 "
         "numbers, got an integer"},
        {"SphereCollider", R"({"radius":"big"})",
         "scenes/board.json: object 'Board/Tile': component 'SphereCollider': field 'radius': expected a number, "
         "got a string"},
        {"RigidBody", R"({"isKinematic":0})",
         "scenes/board.json: object 'Board/Tile': component 'RigidBody': field 'isKinematic': expected a boolean, "
         "got an integer"},
        {"RigidBody", R"({"mass":2})",
         "scenes/board.json: object 'Board/Tile': component 'RigidBody': field 'mass': unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + " " + c.fields);
        physics_test::World w;
        std::string error;
        std::string text = std::string(R"({"objects":[{"name":"Board","children":[{"name":"Tile","components":[)") +
                           R"({"type":")" + c.component + R"(","fields":)" + c.fields + "}]}]}]}";
        EXPECT_FALSE(load(*w.scene, text, error));
        // Compares only as many characters as the expected message has, so text added after it is
        // accepted, while a shorter error still fails.
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
    }
}

}  // namespace
