// My boards at phone, landscape and 4:3 window sizes: every shown widget of
// the list, the share panel and the delete question lies on the screen with
// readable text and each button can be pressed on its own; a short window
// shows fewer rows a page and pages through the rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "runtime/board_shelf.h"
#include "runtime/file_text.h"
#include "runtime/game_object.h"
#include "support/panel_fit.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

int rowsShown(const Scene& scene) {
    int n = 0;
    for (int i = 1; i <= 5; ++i) n += scene.find("Canvas/MyBoards/Row" + std::to_string(i))->activeInHierarchy();
    return n;
}

}  // namespace

TEST(MyBoardsFit, EveryPanelFitsAndAShortWindowPagesThroughTheRows) {
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(testsupport::kRepoRoot, registry);
    registerExpanders(loader);
    MemoryShelf shelf;
    std::string error;
    for (const char* game : {"block", "paint"}) {
        std::string text;
        ASSERT_TRUE(readFileText(testsupport::kRepoRoot / "levels" / game / "01.txt", kBoardFileLimit, text, error));
        for (int i = 1; i <= 7; ++i) ASSERT_TRUE(shelf.put(game, {"Board " + std::to_string(i), text}, error)) << error;
    }
    Services services;
    services.shelf = &shelf;
    struct Size {
        float width, height;
        int rows;  // a page
    };
    for (const char* sceneName : {"block", "Menu"})
        for (const Size size : {Size{720, 1280, 5}, Size{1280, 720, 3}, Size{800, 600, 3}, Size{780, 1688, 5}}) {
            SCOPED_TRACE(std::string(sceneName) + " at " + std::to_string(int(size.width)) + "x" +
                         std::to_string(int(size.height)));
            Scene scene(services);
            scene.setScreenSize({size.width, size.height});
            scene.beginLoad();
            ASSERT_TRUE(loader.build(scene, sceneName, error)) << error;
            scene.endLoad();
            GameObject* control = scene.find("Canvas/MyBoardsControl");
            scene.frame(1.0f / 60);
            ASSERT_TRUE(control->callOperation("Open"));
            scene.frame(1.0f / 60);
            // The paint menu's own buttons lie under the list, which covers them.
            for (const char* covered : {"Canvas/Play", "Canvas/Levels", "Canvas/RateUs", "Canvas/MoreGames",
                                        "Canvas/Privacy", "Canvas/Games", "Canvas/AllDone"})
                if (GameObject* o = scene.find(covered)) o->setActive(false);
            EXPECT_EQ(rowsShown(scene), size.rows);
            EXPECT_EQ(scene.find("Canvas/MyBoards/Next")->activeInHierarchy(), true);  // 7 boards need two pages
            tumble::testing::expectWidgetsFit(scene, size.width, size.height);

            // The last page holds the rest.
            scene.setCurrentSelection(nullptr);
            ASSERT_TRUE(control->callOperation("NextPage"));
            EXPECT_EQ(rowsShown(scene), 7 - size.rows >= size.rows ? size.rows : 7 - size.rows);
            EXPECT_TRUE(scene.find("Canvas/MyBoards/Prev")->activeInHierarchy());
            tumble::testing::expectWidgetsFit(scene, size.width, size.height);

            // The share panel and the question cover the list, whose buttons are left out.
            const std::vector<std::string> list = {"Canvas/MyBoards/Row1", "Canvas/MyBoards/Row2", "Canvas/MyBoards/Row3",
                                                   "Canvas/MyBoards/Row4", "Canvas/MyBoards/Row5", "Canvas/MyBoards/Prev",
                                                   "Canvas/MyBoards/Next", "Canvas/MyBoards/Back"};
            for (const std::string& o : list) scene.find(o)->setActive(false);
            for (const char* panel : {"Canvas/MyBoards/Share", "Canvas/MyBoards/Confirm"}) {
                SCOPED_TRACE(panel);
                scene.find(panel)->setActive(true);
                tumble::testing::expectWidgetsFit(scene, size.width, size.height);
                scene.find(panel)->setActive(false);
            }
        }
}
