// Scene files: what loads, and the one message each kind of fault gives.

#include <gtest/gtest.h>

#include "app/app.h"
#include "fixture.h"
#include "platform/json_scene_loader.h"

using namespace tumble;
using fixture::AllKinds;
using fixture::Recorder;

namespace {

const std::filesystem::path kData = std::filesystem::path(TUMBLE_TEST_DIR) / "data";

class Loader : public ::testing::Test {
protected:
    Loader() : loader(kData, registry) {
        registerAllTypes(registry);
        fixture::registerFixtureTypes(registry);
    }
    bool load(const std::string& text, std::string& error) {
        scene.beginLoad();
        bool ok = loader.buildText(scene, text, "scenes/t.json", error);
        scene.endLoad();
        return ok;
    }
    TypeRegistry registry;
    JsonSceneLoader loader;
    Scene scene;
};

TEST_F(Loader, BuildsObjectsFieldsAndReferences) {
    std::string error;
    scene.beginLoad();
    ASSERT_TRUE(loader.build(scene, "main", error)) << error;
    scene.endLoad();
    GameObject* game = scene.find("Game");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->tag(), "GameController");
    EXPECT_EQ(game->position(), (Vec3{1, 2, 3}));
    auto* k = game->getComponent<AllKinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, 3);
    EXPECT_FLOAT_EQ(k->speed, 2.5f);
    EXPECT_EQ(k->words, "hello");
    EXPECT_EQ(k->point, (Vec3{1, 2, 3}));
    EXPECT_NEAR(k->turn.toEuler().y, 90, 1e-3);
    EXPECT_EQ(k->tint, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(k->clip.name, "swipe");
    EXPECT_EQ(k->other, scene.find("Canvas/Menu/Title"));
    EXPECT_EQ(k->recorder, game->getComponent<Recorder>());
    EXPECT_EQ(k->many, (std::vector<GameObject*>{scene.find("Canvas"), nullptr, game}));
    ASSERT_EQ(k->recorders.size(), 2u);
    EXPECT_EQ(k->recorders[0]->label, "keeper");
    EXPECT_FALSE(scene.find("Hidden")->activeSelf());
}

TEST_F(Loader, EachFaultGivesOneMessageNamingFileObjectComponentField) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    } cases[] = {
        {"malformed JSON", "{\n  \"objects\": [\n    { \"name\": \"a\" },,\n  ]\n}",
         "scenes/t.json:3:21: malformed JSON"},
        {"unknown component type", R"({"objects":[{"name":"a","components":[{"type":"Nope"}]}]})",
         "scenes/t.json: object 'a': component 'Nope': unknown component type"},
        {"unknown field", R"({"objects":[{"name":"a","components":[{"type":"Recorder","fields":{"nope":1}}]}]})",
         "scenes/t.json: object 'a': component 'Recorder': field 'nope': unknown field"},
        {"wrong value type",
         R"({"objects":[{"name":"a","children":[{"name":"b","components":[{"type":"AllKinds","fields":{"count":"3"}}]}]}]})",
         "scenes/t.json: object 'a/b': component 'AllKinds': field 'count': expected an integer, got a string"},
        {"dangling reference", R"({"objects":[{"name":"a","components":[{"type":"AllKinds","fields":{"other":"x/y"}}]}]})",
         "scenes/t.json: object 'a': component 'AllKinds': field 'other': no object at path 'x/y'"},
        {"ambiguous reference",
         R"({"objects":[{"name":"a","components":[{"type":"AllKinds","fields":{"other":"b"}}]},{"name":"b"},{"name":"b"}]})",
         "scenes/t.json: object 'a': component 'AllKinds': field 'other': path 'b' matches 2 objects"},
        {"reference to an object without that component",
         R"({"objects":[{"name":"a","components":[{"type":"AllKinds","fields":{"recorder":"a"}}]}]})",
         "scenes/t.json: object 'a': component 'AllKinds': field 'recorder': object 'a' has no Recorder component"},
        {"unknown object key", R"({"objects":[{"name":"a","colour":1}]})",
         "scenes/t.json: object 'a': unknown key 'colour'"},
        {"bad vector", R"({"objects":[{"name":"a","position":[1,2]}]})",
         "scenes/t.json: object 'a': expected an array of 3 numbers, got an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene fresh;
        std::string error;
        fresh.beginLoad();
        EXPECT_FALSE(loader.buildText(fresh, c.text, "scenes/t.json", error));
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
    }
}

TEST_F(Loader, AFailedLoadLeavesNoPartialScene) {
    GameManifest manifest{"fixture", {"main", "broken"}};
    scene.setGame(manifest, &loader);
    std::string error;
    EXPECT_FALSE(scene.loadNow("broken", error));  // no such file
    EXPECT_TRUE(scene.roots().empty());
    EXPECT_FALSE(scene.loadNow("elsewhere", error));
    EXPECT_NE(error.find("unknown scene 'elsewhere'"), std::string::npos);
    EXPECT_TRUE(load(R"({"objects":[{"name":"ok"}]})", error));
}

TEST_F(Loader, SceneLoadsHappenAtFrameEndAndKeepPersistentObjects) {
    scene.setGame(GameManifest{"fixture", {"main", "second"}}, &loader);
    std::string error;
    ASSERT_TRUE(scene.loadNow("main", error)) << error;
    scene.keepAcrossLoads(scene.find("Keeper"));
    scene.frame(1 / 60.f);
    scene.requestLoad("second");
    EXPECT_NE(scene.find("Game"), nullptr);  // not before the frame ends
    scene.frame(1 / 60.f);
    EXPECT_EQ(scene.find("Game"), nullptr);
    EXPECT_NE(scene.find("Keeper"), nullptr);
    EXPECT_NE(scene.find("Other"), nullptr);
    EXPECT_EQ(scene.name(), "second");
    scene.requestLoad("nowhere");  // logs and stays
    scene.frame(1 / 60.f);
    EXPECT_EQ(scene.name(), "second");
    EXPECT_NE(scene.recentLog().back().find("nowhere"), std::string::npos);
    scene.requestLoad(0);
    scene.frame(1 / 60.f);
    EXPECT_EQ(scene.name(), "main");
    EXPECT_EQ(scene.findAll("Keeper").size(), 2u);  // the kept one and the new one
}

}  // namespace
