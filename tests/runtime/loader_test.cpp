// Scene files: what loads, and the one message each kind of fault gives.

#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "fixture.h"
#include "platform/json_scene_loader.h"
#include "runtime/widgets.h"
#include "support/temp_path.h"

using namespace tumble;
using fixture::AllKinds;
using fixture::Recorder;

namespace {

// File paths in scene text, such as "scenes/part-panel.json", are taken relative to this
// directory, and a path whose '..' parts lead above it is refused. TUMBLE_TEST_DIR has to be a
// string macro set by the build.
const std::filesystem::path kData = std::filesystem::path(TUMBLE_TEST_DIR) / "data";

// GoogleTest constructs this fixture afresh for each TEST_F, so types, loader state and objects do
// not pass from one test to the next. Tests that walk a table of faults use a new Scene for each
// case and share only the loader.
class Loader : public ::testing::Test {
protected:
    // The loader is constructed while the registry is still empty, and the types are added
    // afterwards. The tests therefore rely on the loader looking a type up when it builds a scene,
    // not when it is constructed.
    Loader() : loader(kData, registry) {
        registerAllTypes(registry);
        fixture::registerFixtureTypes(registry);
    }
    // Builds text held in a string into the fixture's scene. The name "scenes/t.json" is what
    // messages call that text, so the expected messages in this file start with it or end their
    // include chain with it.
    bool load(const std::string& text, std::string& error) {
        scene.beginLoad();
        bool ok = loader.buildText(scene, text, "scenes/t.json", error);
        // Runs after a failed build as well, so the scene is not left in the middle of a load and
        // the caller can inspect it or load again.
        scene.endLoad();
        return ok;
    }
    // The order of these members matters. The registry comes first because the loader's
    // constructor takes it. Destruction runs in reverse, so the scene goes before the loader,
    // whose address some tests hand to setGame.
    TypeRegistry registry;
    JsonSceneLoader loader;
    Scene scene;
};

// Uses build, which takes a scene name, where most tests here use buildText. The expected values
// mirror the "main" scene in the test data, so the two have to be changed together.
TEST_F(Loader, BuildsObjectsFieldsAndReferences) {
    std::string error;
    scene.beginLoad();
    // An ASSERT, because the checks below would look for objects in a scene that was not built.
    ASSERT_TRUE(loader.build(scene, "main", error)) << error;
    scene.endLoad();
    GameObject* game = scene.find("Game");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->tag(), "GameController");
    // Exact comparison works because small whole numbers, like the 0.5 of the colour below, have
    // exact float values.
    EXPECT_EQ(game->position(), (Vec3{1, 2, 3}));
    auto* k = game->getComponent<AllKinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, 3);
    EXPECT_FLOAT_EQ(k->speed, 2.5f);
    EXPECT_EQ(k->words, "hello");
    EXPECT_EQ(k->point, (Vec3{1, 2, 3}));
    // The turn is held as a quaternion and converted back to degrees, which rounds, so this needs
    // a tolerance.
    EXPECT_NEAR(k->turn.toEuler().y, 90, 1e-3);
    EXPECT_EQ(k->tint, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(k->clip.name, "swipe");
    // Compares pointers, not names: the field must point at the very object that find gives for
    // the path.
    EXPECT_EQ(k->other, scene.find("Canvas/Menu/Title"));
    EXPECT_EQ(k->recorder, game->getComponent<Recorder>());
    // A null entry in a list of references keeps its slot between the two real ones. Dropping it
    // would shift the entries after it.
    EXPECT_EQ(k->many, (std::vector<GameObject*>{scene.find("Canvas"), nullptr, game}));
    // Must stop the test on a mismatch, since the next line indexes the vector.
    ASSERT_EQ(k->recorders.size(), 2u);
    EXPECT_EQ(k->recorders[0]->label, "keeper");
    // find returns inactive objects too. If it skipped them, this would dereference null.
    EXPECT_FALSE(scene.find("Hidden")->activeSelf());
}

// Each fault, also what a careless or hostile designer might write, is
// refused with one line naming the file and the place: never a crash, a
// hang or a quiet load.
TEST_F(Loader, EachFaultGivesOneMessageNamingFileObjectComponentField) {
    // The board-path cases at the end of the table use an "expand" entry of kind "board", which
    // the fixture's constructor does not set up, so the expanders are registered before the first
    // case is built.
    registerExpanders(loader);
    // Writes open depth times and then close depth times. With nothing in between, the innermost
    // array is empty.
    auto nested = [](const std::string& open, const std::string& close, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    // The column in the expected message follows from this text. The prefix is 12 characters and
    // opens 2 levels, and each repeat adds 24 characters and 2 levels. After 49 repeats 100 levels
    // are open, so the brace of the 50th is one too many, at column 12 + 49 * 24 + 1 = 1189.
    const std::string deepChildren =
        R"({"objects":[)" + nested(R"({"name":"a","children":[)", "]}", 6000) + "]}";
    // Here the prefix is 74 characters and opens 6 levels. The 95th bracket opens level 101, at
    // column 74 + 95 = 169. A change to either prefix moves the expected column.
    const std::string deepValue =
        R"({"objects":[{"name":"a","components":[{"type":"AllKinds","fields":{"many":)" + nested("[", "]", 100000) +
        "}}]}]}";
    // Left open inside "fields" on purpose. Each case that uses it adds one field and then closes
    // the fields, the component, the arrays and the objects itself, which also lets one of them
    // add "children".
    const std::string canvas = R"({"name":"Canvas","components":[{"type":"CanvasScript","fields":{)";
    // Two kinds of message appear in the table. Faults met while the JSON is read give line and
    // column, counted from 1; faults in what it means give the object's path, then the component
    // and field where there is one. So 1e400, which no double can hold, is reported by position,
    // while 1e39 fits a double but not a float and is reported by object.
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // the start of the message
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
        {"number past double range", R"({"objects":[{"name":"a","position":[1e400,0,0]}]})",
         "scenes/t.json:1:37: malformed JSON: number overflow parsing '1e400'"},
        {"negative number past double range", "{\"objects\":[\n{\"name\":\"a\",\"scale\":[1,-1e309,1]}]}",
         "scenes/t.json:2:24: malformed JSON: number overflow parsing '-1e309'"},
        {"number past float range", R"({"objects":[{"name":"a","position":[1e39,0,0]}]})",
         "scenes/t.json: object 'a': number 1e+39 is out of range"},
        {"integer past int range", R"({"objects":[{"name":"a","components":[{"type":"AllKinds","fields":{"count":3000000000}}]}]})",
         "scenes/t.json: object 'a': component 'AllKinds': field 'count': integer 3000000000 is out of range"},
        {"children nested 6000 deep", deepChildren,
         "scenes/t.json:1:1189: nested deeper than 100 levels of arrays and objects"},
        {"a value nested 100000 deep", deepValue, "scenes/t.json:1:169: nested deeper than 100 levels"},
        {"line break in a name", "{\"objects\":[{\"name\":\"a\\nb\",\"colour\":1}]}",
         "scenes/t.json: object 'a\\nb': unknown key 'colour'"},
        {"misspelt button operation",
         R"({"objects":[{"name":"r","components":[{"type":"Recorder"}]},)"
         R"({"name":"b","components":[{"type":"Button","fields":{"target":"r","operation":"Pres"}}]}]})",
         "scenes/t.json: object 'b': component 'Button': field 'operation': no component of 'r' has operation "
         "'Pres' (it has: Press)"},
        {"button operation on no object",
         R"({"objects":[{"name":"b","components":[{"type":"Button","fields":{"operation":"Play"}}]}]})",
         "scenes/t.json: object 'b': component 'Button': field 'operation': operation 'Play' on no object"},
        {"a level that is not a level", "{\"objects\":[" + canvas + R"("levels":["Canvas"]}}]}]})",
         "scenes/t.json: object 'Canvas': component 'CanvasScript': field 'levels': object 'Canvas' has no Level "
         "component, which this field needs"},
        {"a panel that is not a panel", "{\"objects\":[" + canvas + R"("menuPanel":"Canvas"}}]}]})",
         "scenes/t.json: object 'Canvas': component 'CanvasScript': field 'menuPanel': object 'Canvas' is not a "
         "panel (an object inside the canvas)"},
        {"a classic panel outside the canvas",
         R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"},{"type":"GM","fields":)"
         R"({"levels":["L"],"startPanel":"L"}}]},{"name":"L"}]})",
         "scenes/t.json: object 'Canvas': component 'GM': field 'startPanel': object 'L' is not a panel"},
        {"a level button that is not a button",
         "{\"objects\":[" + canvas + R"("lvlsBtns":["Canvas/1"]}}],"children":[{"name":"1"}]}]})",
         "scenes/t.json: object 'Canvas': component 'CanvasScript': field 'lvlsBtns': object 'Canvas/1' has no "
         "Button component"},
        {"the block's screen controller on an object without one",
         R"({"objects":[{"name":"Block","components":[{"type":"Player","fields":{"CScript":"Block"}}]}]})",
         "scenes/t.json: object 'Block': component 'Player': field 'CScript': object 'Block' has no CanvasScript "
         "component"},
        {"the block's tile effects on an object without them",
         R"({"objects":[{"name":"Block","components":[{"type":"Player","fields":{"addFeatures":"Block"}}]}]})",
         "scenes/t.json: object 'Block': component 'Player': field 'addFeatures': object 'Block' has no "
         "AdditionalFeatures component"},
        {"absolute board path", R"({"objects":[{"name":"1","expand":{"kind":"board","file":"/etc/hostname"}}]})",
         "scenes/t.json: object '1': file '/etc/hostname' is not a relative path"},
        {"board path climbing out",
         R"({"objects":[{"name":"1","expand":{"kind":"board","file":"levels/../../../etc/hostname"}}]})",
         "scenes/t.json: object '1': file 'levels/../../../etc/hostname' climbs out with '..'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps whatever a refused load built from reaching the next
        // one. The loader is shared, so it must still work after each fault.
        Scene fresh;
        std::string error;
        fresh.beginLoad();
        EXPECT_FALSE(loader.buildText(fresh, c.text, "scenes/t.json", error));
        // Compares only as much of the error as the case spells out, so a message may go on with
        // more detail. An error shorter than that is compared whole and fails, and the full text
        // is printed.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
        // Searches the whole message, also the part beyond the compared start. The case with a
        // line break in a name depends on it: the name must appear as a backslash and an n, not as
        // a real line break.
        EXPECT_EQ(error.find_first_of("\n\r"), std::string::npos) << error;
        // Reached after a failed check too, because the checks above are EXPECTs. Each beginLoad
        // therefore gets its endLoad.
        fresh.endLoad();
    }
}

// Covers an include with parameters, a repeat by count over a grid, a repeat over matching files
// and a repeat inside a field's list. All four are in one scene, so the list can refer to cells
// that an earlier repeat wrote out.
TEST_F(Loader, IncludesAndRepeatsWriteOutWhatTheyStandFor) {
    std::string error;
    ASSERT_TRUE(load(R"({"objects": [
        {"include": "scenes/part-panel.json", "with": {"title": "Menu"}},
        {"name": "Row", "children": [
            {"repeat": 3, "grid": {"x": [10, 20], "y": [5, 6]}, "each": {"name": "Cell$n",
             "components": [{"type": "ScreenRect", "fields": {"offset": ["$x", "$y", 0]}},
             {"type": "Text", "fields": {"text": "$i"}}]}}]},
        {"repeat": "scenes/part-*.json", "each": {"name": "$n of $count", "components": [
            {"type": "Text", "fields": {"text": "$file"}}]}},
        {"name": "Lists", "components": [{"type": "AllKinds", "fields": {
            "many": [{"repeat": 2, "each": "Row/Cell$n"}]}}]}
    ]})", error)) << error;
    auto* title = scene.find("Panel/Title")->getComponent<Text>();
    // "$title" was handed over by the include as "Menu". The "$1" reaches the component as plain
    // text and is not taken for a parameter.
    EXPECT_EQ(title->text, "Menu ($1)");
    EXPECT_EQ(title->fontSize, 48);  // the part's default, a number
    // The grid fills along x first: entry 1 takes (10, 5), entry 2 (20, 5), and entry 3 starts the
    // next row at (10, 6). Its fourth place stays unused, which is allowed; only too many entries
    // are a fault.
    const Vec3 offsets[] = {{10, 5, 0}, {20, 5, 0}, {10, 6, 0}};
    for (int i = 0; i < 3; ++i) {
        // "$n" counts from 1 and "$i" from 0, so the object named Cell1 has the text "0".
        GameObject* cell = scene.find("Row/Cell" + std::to_string(i + 1));
        EXPECT_EQ(cell->getComponent<ScreenRect>()->offset, offsets[i]);
        EXPECT_EQ(cell->getComponent<Text>()->text, std::to_string(i));
    }
    // Files matching the pattern come in name order, and "$file" is the path relative to the data
    // directory. Both names contain the total, so adding another scenes/part-*.json to the test
    // data breaks these two lines.
    EXPECT_EQ(scene.find("1 of 3")->getComponent<Text>()->text, "scenes/part-bad.json");
    EXPECT_EQ(scene.find("3 of 3")->getComponent<Text>()->text, "scenes/part-panel.json");
    // In a list field the repeated entry is a bare path rather than an object. Each path it writes
    // out is then resolved like one written by hand.
    EXPECT_EQ(scene.find("Lists")->getComponent<AllKinds>()->many,
              (std::vector<GameObject*>{scene.find("Row/Cell1"), scene.find("Row/Cell2")}));
}

// For a fault inside an include, the message names the file with the fault first and then each
// including file out to the top. The object path runs on across the include, as in 'Holder/Bad',
// where only Holder is in the top text.
TEST_F(Loader, EachBadIncludeOrRepeatGivesOneMessage) {
    // Some entries have two faults, and the expected message fixes which is reported. A parameter
    // the file lacks comes before the ones not given, and the unknown key "every" comes before the
    // missing "each". A count of 20000000000 must be printed in full, so it cannot be cut to 32
    // bits before the range check.
    const struct {
        const char* what;
        // objects holds just the array; the loop below wraps it in the outer object.
        std::string objects, message;
    } cases[] = {
        {"a fault in an included file",
         R"([{"name": "Holder", "children": [{"include": "scenes/part-bad.json"}]}])",
         "scenes/part-bad.json, included from scenes/t.json: object 'Holder/Bad': component 'Text': field "
         "'fontSize': expected a number, got a string"},
        {"a fault two includes down",
         R"([{"include": "scenes/part-panel.json", "with": {"size": "big"}}])",
         "scenes/part-label.json, included from scenes/part-panel.json, included from scenes/t.json: object "
         "'Panel/Title': component 'Text': field 'fontSize': expected a number, got a string"},
        {"an include cycle", R"([{"include": "scenes/cycle-a.json"}])",
         "scenes/cycle-b.json, included from scenes/cycle-a.json, included from scenes/t.json: object 'B': include "
         "cycle: scenes/t.json -> scenes/cycle-a.json -> scenes/cycle-b.json -> scenes/cycle-a.json"},
        {"a missing include", R"([{"include": "scenes/none.json"}])",
         "scenes/t.json: include 'scenes/none.json': cannot be read"},
        {"an include climbing out", R"([{"include": "scenes/../../loader_test.cpp"}])",
         "scenes/t.json: include: file 'scenes/../../loader_test.cpp' climbs out with '..'"},
        {"an absolute include", R"([{"include": "/etc/hostname"}])",
         "scenes/t.json: include: file '/etc/hostname' is not a relative path"},
        {"an include among components",
         R"([{"name": "A", "components": [{"include": "scenes/part-bad.json"}]}])",
         "scenes/t.json: object 'A': an include belongs in an \"objects\" or a \"children\" array"},
        {"a parameter the file lacks", R"([{"include": "scenes/part-label.json", "with": {"colour": 1}}])",
         "scenes/t.json: include 'scenes/part-label.json': it has no parameter 'colour' (it takes: name, size, "
         "text)"},
        {"a parameter not given", R"([{"include": "scenes/part-label.json", "with": {"name": "L"}}])",
         "scenes/t.json: include 'scenes/part-label.json': needs parameter 'text'"},
        {"a parameter outside an include", R"([{"name": "$title"}])",
         "scenes/t.json: object '$title': unknown parameter '$title' (none is set here)"},
        {"a negative count", R"([{"repeat": -1, "each": {"name": "A"}}])",
         "scenes/t.json: repeat: a count from 0 to 10000, got -1"},
        {"a count too large", R"([{"repeat": 20000000000, "each": {"name": "A"}}])",
         "scenes/t.json: repeat: a count from 0 to 10000, got 20000000000"},
        {"a fractional count", R"([{"repeat": 1.5, "each": {"name": "A"}}])",
         "scenes/t.json: repeat: expected a count or a file pattern such as \"levels/block/*.txt\", got a number"},
        {"a pattern without a star", R"([{"repeat": "scenes/main.json", "each": {"name": "A"}}])",
         "scenes/t.json: repeat: file pattern 'scenes/main.json' needs one '*', in its last part"},
        {"a pattern matching nothing", R"([{"repeat": "scenes/*.txt", "each": {"name": "A"}}])",
         "scenes/t.json: repeat: no file matches 'scenes/*.txt'"},
        {"a pattern outside", R"([{"repeat": "../*.cpp", "each": {"name": "A"}}])",
         "scenes/t.json: repeat: file '..' climbs out with '..'"},
        {"nothing to repeat", R"([{"repeat": 2}])", "scenes/t.json: repeat: needs \"each\", the entry to repeat"},
        {"a grid too small", R"([{"repeat": 5, "grid": {"x": [1, 2], "y": [1, 2]}, "each": {"name": "A$n"}}])",
         "scenes/t.json: repeat: 5 entries do not fit a grid of 2 by 2"},
        {"a misspelt key", R"([{"repeat": 2, "every": {"name": "A"}}])",
         "scenes/t.json: repeat: unknown key 'every'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene fresh;
        std::string error;
        fresh.beginLoad();
        // The top text goes by the name scenes/t.json here as well, which is why the cycle message
        // starts its chain with that name.
        EXPECT_FALSE(loader.buildText(fresh, R"({"objects": )" + c.objects + "}", "scenes/t.json", error));
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
        EXPECT_EQ(error.find_first_of("\n\r"), std::string::npos) << error;
        fresh.endLoad();
    }
}

// Settings act as parameters for the top file only. An included file sees just what "with" hands
// it, so the label gets "$size" passed on by name, and the case that uses "$rate" in an include
// without handing it over must fail.
TEST_F(Loader, ASettingsFileGivesTheTopItsParametersToHandOn) {
    std::string error;
    ASSERT_TRUE(load(R"({"settings": "scenes/settings-links.json", "objects": [
        {"name": "Links", "components": [{"type": "AllKinds", "fields": {"words": "$rate", "count": "$size"}}]},
        {"include": "scenes/part-label.json", "with": {"name": "Empty", "text": "[$none]", "size": "$size"}}
    ]})", error)) << error;
    auto* links = scene.find("Links")->getComponent<AllKinds>();
    EXPECT_EQ(links->words, "https://rate.example.org/");
    EXPECT_EQ(links->count, 30);  // a number stays a number
    auto* empty = scene.find("Empty")->getComponent<Text>();
    // A parameter may also sit inside longer text. The brackets show that "$none" was replaced by
    // nothing rather than left standing.
    EXPECT_EQ(empty->text, "[]");
    EXPECT_EQ(empty->fontSize, 30);

    // These cases hold the whole text, since "settings" is a key beside "objects". In an included
    // file the same key is refused as unknown.
    const struct {
        const char* what;
        std::string text, message;
    } cases[] = {
        {"not a path", R"({"settings": 3, "objects": []})",
         "scenes/t.json: settings: expected a file path such as \"scenes/links.json\", got an integer"},
        {"a missing file", R"({"settings": "scenes/none.json", "objects": []})",
         "scenes/t.json: settings 'scenes/none.json': cannot be read"},
        {"a file outside", R"({"settings": "../loader_test.cpp", "objects": []})",
         "scenes/t.json: settings: file '../loader_test.cpp' climbs out with '..'"},
        {"a value that is no setting", R"({"settings": "scenes/settings-bad.json", "objects": []})",
         "scenes/settings-bad.json, the settings of scenes/t.json: 'rate': expected a text, a number or true or "
         "false, got an array"},
        {"a setting an include is not handed", R"({"settings": "scenes/settings-links.json", "objects": [
            {"include": "scenes/settings-use.json"}]})",
         "scenes/settings-use.json, included from scenes/t.json: object '$rate': unknown parameter '$rate' (none is "
         "set here)"},
        {"settings in an included file", R"({"objects": [{"include": "scenes/settings-in-part.json"}]})",
         "scenes/settings-in-part.json, included from scenes/t.json: unknown key 'settings'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene fresh;
        fresh.beginLoad();
        // error is shared by all the cases, so the comparison below also needs buildText to
        // replace the previous message and not add to it.
        EXPECT_FALSE(loader.buildText(fresh, c.text, "scenes/t.json", error));
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
        fresh.endLoad();
    }
}

// The manifest has the same number and nesting limits as scene files, with positions in the same
// form. In the second case the prefix is 10 characters and opens 1 level, so the 100th bracket is
// level 101, at column 110.
TEST(Manifest, NumbersAndNestingItCannotTakeAreLoadErrors) {
    // The cases need a broken scenes/games.json, so they write one in a temporary directory of
    // their own instead of the shared test data.
    auto dir = testsupport::uniqueTempPath("tumble-manifest");
    std::filesystem::create_directories(dir / "scenes");
    const struct {
        std::string text, message;
    } cases[] = {
        {R"({"block": [1e400]})", "scenes/games.json:1:12: malformed JSON: number overflow parsing '1e400'"},
        {R"({"block": )" + std::string(200, '[') + std::string(200, ']') + "}",
         "scenes/games.json:1:110: nested deeper than 100 levels"},
    };
    for (const auto& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before loadManifest opens it. Opening it again for the next case truncates the
        // old text.
        std::ofstream(dir / "scenes" / "games.json") << c.text;
        GameManifest manifest;
        std::string error;
        EXPECT_FALSE(loadManifest(dir, "block", manifest, error));
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    }
    // The loop uses EXPECT only, so a failed case does not return early and skip this clean-up.
    std::filesystem::remove_all(dir);
}

// Tries two failures: a scene the manifest lists but that has no file, and a name it does not
// list. The last line then shows that the same scene can still take a good load.
TEST_F(Loader, AFailedLoadLeavesNoPartialScene) {
    GameManifest manifest{"fixture", {"main", "broken"}};
    // The scene gets the loader by pointer, so the loader has to outlive the loads made through
    // it.
    scene.setGame(manifest, &loader);
    std::string error;
    EXPECT_FALSE(scene.loadNow("broken", error));  // no such file
    EXPECT_TRUE(scene.roots().empty());
    EXPECT_FALSE(scene.loadNow("elsewhere", error));
    EXPECT_NE(error.find("unknown scene 'elsewhere'"), std::string::npos);
    EXPECT_TRUE(load(R"({"objects":[{"name":"ok"}]})", error));
}

// loadNow takes effect during the call, while requestLoad only notes the scene, and the change is
// made at the end of the next frame call.
TEST_F(Loader, SceneLoadsHappenAtFrameEndAndKeepPersistentObjects) {
    scene.setGame(GameManifest{"fixture", {"main", "second"}}, &loader);
    std::string error;
    ASSERT_TRUE(scene.loadNow("main", error)) << error;
    // Marks Keeper to survive the change of scene. Game is not marked, so the checks below expect
    // it to go.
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
    // A request that fails must leave the current scene in place, so both its name and the log are
    // checked.
    EXPECT_EQ(scene.name(), "second");
    EXPECT_NE(scene.recentLog().back().find("nowhere"), std::string::npos);
    // The number is an index into the manifest's scene list, so 0 means "main".
    scene.requestLoad(0);
    scene.frame(1 / 60.f);
    EXPECT_EQ(scene.name(), "main");
    // The kept object does not stand in for the one in the file: loading "main" again adds a
    // second Keeper beside it.
    EXPECT_EQ(scene.findAll("Keeper").size(), 2u);  // the kept one and the new one
}

}  // namespace
