// The board maker on its real scene, headless: the palette, taps and drags
// on the grid through the pointer, the verdict as it comes in, the name from
// the keyboard, and paste from the clipboard.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "puzzles/board_code.h"
#include "runtime/background.h"
#include "runtime/board_shelf.h"
#include "runtime/game_object.h"
#include "runtime/memory_store.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/editor.h"
#include "support/recording_trace.h"
#include "support/repo_root.h"
#include "support/scene_world.h"

using namespace tumble;

namespace {

// The editor scene on the services it uses: a store and a clipboard; no
// worker, so the verdict comes in slices, frame by frame, the same every run.
struct EditorWorld {
    MemoryStore store;
    MemoryClipboard clipboard;
    MemoryShelf shelf;
    testsupport::RecordingTrace trace;
    TypeRegistry registry;
    std::unique_ptr<Scene> scene;
    FrameInput input;

    explicit EditorWorld(const std::string& name, const std::vector<std::string>& shelved = {}) {
        for (const std::string& n : shelved) {
            std::string error;
            EXPECT_TRUE(shelf.put("block", {n, "# name: " + n + "\n"}, error)) << error;
        }
        registerAllTypes(registry);
        Services s;
        s.trace = &trace;
        s.store = &store;
        s.clipboard = &clipboard;
        s.shelf = &shelf;
        scene = std::make_unique<Scene>(s);
        JsonSceneLoader loader(testsupport::kRepoRoot, registry);
        registerExpanders(loader);
        std::string error;
        scene->beginLoad();
        EXPECT_TRUE(loader.build(*scene, name, error)) << error;
        scene->endLoad();
        frame();
    }
    void frame() { testsupport::stepFrame(*scene, input); }
    BoardEditor& editor() { return *scene->find("Canvas")->getComponent<BoardEditor>(); }
    editor::Model& model() { return editor().model(); }
    std::string verdict() { return scene->find("Canvas/Verdict")->getComponent<Text>()->text; }
    std::string message() { return scene->find("Canvas/Message")->getComponent<Text>()->text; }
    void press(const std::string& path) {
        GameObject* o = scene->find(path);
        ASSERT_NE(o, nullptr) << path;
        scene->press(*o);
        frame();
    }
    void pick(char symbol) { press("Canvas/Palette/" + std::string(1, symbol)); }
    // The window pixel at the centre of cell (x, z): the canvas is the
    // headless screen's size, so a canvas unit is a pixel.
    Vec2 cell(int x, int z) {
        const auto* grid = scene->find("Canvas/Grid")->getComponent<ScreenRect>();
        const GameObject* c = scene->find("Canvas/Grid")->children()[static_cast<std::size_t>(z * model().width() + x)];
        const Vec3 at = c->getComponent<ScreenRect>()->offset;
        const Vec2 screen = scene->screenSize();
        return {screen.x / 2 + grid->offset.x + at.x, screen.y / 2 + grid->offset.y + at.y};
    }
    void tap(int x, int z) {
        input.pressPointer(cell(x, z));
        frame();
        input.releasePointer(cell(x, z));
        frame();
    }
    void drag(std::vector<std::pair<int, int>> cells) {
        input.pressPointer(cell(cells.front().first, cells.front().second));
        frame();
        for (auto [x, z] : cells) {
            input.movePointer(cell(x, z));
            frame();
        }
        input.releasePointer(cell(cells.back().first, cells.back().second));
        frame();
    }
    // Frames until the verdict is in; how many it took.
    int settle() {
        int n = 0;
        while (verdict() == "Checking..." && n < 600) {
            frame();
            ++n;
        }
        return n;
    }
};

std::string row(editor::Model& m, int z) {
    std::string out;
    for (int x = 0; x < m.width(); ++x) out += m.at(x, z);
    return out;
}

TEST(EditorScene, TapsAndDragsMakeABoardAndTheVerdictFollows) {
    EditorWorld w("block-editor");
    // A fresh block board: tiles and a start, no hole yet.
    EXPECT_EQ(w.verdict(), "no hole 'H'");
    EXPECT_FALSE(w.scene->find("Canvas/Undo")->getComponent<Button>()->interactable);

    // Clear the middle row right of the start with a drag of the eraser,
    // then put the hole back in it: the hole stands alone in a row of void.
    w.pick('.');
    w.drag({{3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}});
    EXPECT_EQ(row(w.model(), 2), "oSo.....");
    w.pick('H');
    EXPECT_EQ(w.editor().chosen(), 'H');
    w.tap(5, 2);
    EXPECT_EQ(row(w.model(), 2), "oSo..H..");
    EXPECT_EQ(w.verdict(), "the hole at (5, 2) must have a lasting tile on all four sides (a fall across it would "
                           "reach the goal)");
    // Floor around the hole makes it a board the solver takes on.
    w.pick('o');
    w.drag({{4, 2}, {3, 2}});
    w.tap(6, 2);
    EXPECT_EQ(row(w.model(), 2), "oSoooHo.");
    EXPECT_EQ(w.verdict(), "Checking...");
    w.settle();
    const verdict::Answer a = verdict::judge("block", w.model().text());
    EXPECT_EQ(a.kind, verdict::Kind::Solvable);
    EXPECT_EQ(w.verdict(), a.message);

    // A second tap on a cell of the chosen kind clears it.
    w.tap(6, 2);
    EXPECT_EQ(w.model().at(6, 2), '.');
    // Undo and redo through the buttons.
    EXPECT_TRUE(w.scene->find("Canvas/Undo")->getComponent<Button>()->interactable);
    w.press("Canvas/Undo");
    EXPECT_EQ(w.model().at(6, 2), 'o');
    w.press("Canvas/Redo");
    EXPECT_EQ(w.model().at(6, 2), '.');
    // The edges: a row more at the top, a column less at the right.
    const int width = w.model().width(), height = w.model().height();
    w.press("Canvas/GrowTop");
    w.press("Canvas/ShrinkRight");
    EXPECT_EQ(w.model().height(), height + 1);
    EXPECT_EQ(w.model().width(), width - 1);
    EXPECT_EQ(row(w.model(), height), std::string(static_cast<std::size_t>(width - 1), '.'));
    EXPECT_EQ(w.scene->find("Canvas/Grid")->children().size(), static_cast<std::size_t>((width - 1) * (height + 1)));
}

TEST(EditorScene, TheNameComesFromTheKeyboard) {
    EditorWorld w("paint-editor");
    EXPECT_EQ(w.model().name, "My board");
    w.press("Canvas/Name");
    // The name stands selected: what is typed replaces it.
    EXPECT_EQ(w.scene->find("Canvas/Name/Label")->getComponent<Text>()->text, "[My board]");
    // Characters a board name cannot hold are dropped as they are typed.
    w.input.typed = "Zig/zag 23";
    w.frame();
    EXPECT_EQ(w.scene->find("Canvas/Name/Label")->getComponent<Text>()->text, "Zigzag 23_");
    w.input.pressKey(Key::Backspace);
    w.frame();
    w.input.releaseKey(Key::Backspace);
    w.input.pressKey(Key::Enter);
    w.frame();
    EXPECT_EQ(w.model().name, "Zigzag 2");
    EXPECT_NE(w.model().text().find("# name: Zigzag 2\n"), std::string::npos);
    // Once Enter is pressed, typing no longer goes into the name.
    w.input.typed = "U";
    w.frame();
    EXPECT_EQ(w.model().name, "Zigzag 2");
}

TEST(EditorScene, PasteOpensAGoodCodeAndRefusesABadOneWithOneMessage) {
    EditorWorld w("paint-editor");
    w.settle();
    const std::string before = w.model().text();

    struct Case {
        const char* what;
        std::optional<std::string> clipboard;
        std::string message;
    };
    board::Board block;
    std::string error, blockCode;
    ASSERT_TRUE(board::parseBoard("# name: b\n# teaches: t\nboard:\n..ooo\nSooHo\n..ooo\n", "b", block, error));
    ASSERT_TRUE(code::encode(block, blockCode, error)) << error;
    for (const Case& c : {Case{"nothing", std::nullopt, "The clipboard holds no board code"},
                          Case{"prose", std::string("hello there"), "Not a board code"},
                          Case{"a block board", blockCode, "That code is a rolling-block board, not a paint board"}}) {
        SCOPED_TRACE(c.what);
        if (c.clipboard) w.clipboard.setText(*c.clipboard);
        w.press("Canvas/Paste");
        EXPECT_EQ(w.message().substr(0, c.message.size()), c.message);
        EXPECT_EQ(w.model().text(), before);
        EXPECT_FALSE(w.model().canUndo());
    }

    paint::Board p;
    ASSERT_TRUE(paint::parseBoard("# name: Two cubes\n# teaches: t\npaint:\nXXXXX\nX1oo.\nX2ooo\n", "p", p, error));
    std::string code;
    ASSERT_TRUE(code::encode(p, code, error)) << error;
    w.clipboard.setText("  " + code + "\n");  // as a message app copies it
    w.press("Canvas/Paste");
    EXPECT_EQ(w.message(), "Opened \"Two cubes\" from the clipboard");
    EXPECT_EQ(w.model().name, "Two cubes");
    EXPECT_EQ(row(w.model(), 1), "X1oo.");
    w.settle();
    EXPECT_EQ(w.verdict(), verdict::judge("paint", w.model().text()).message);
    // The paste is an edit: Undo brings the board before it back.
    w.press("Canvas/Undo");
    EXPECT_EQ(row(w.model(), 0), "1ooooo");
}

TEST(EditorScene, ABoardThatIsNotSolvableIsSavedMarkedAndNotPlayed) {
    // Names already on the shelf are not taken by a new board.
    EditorWorld w("block-editor", {"My board", "My board 2"});
    EXPECT_EQ(w.model().name, "My board 3");
    // The hole on an island of its own: no way there.
    w.pick('.');
    w.drag({{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}});
    w.drag({{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}});
    w.pick('H');
    w.tap(6, 2);
    w.settle();
    EXPECT_EQ(w.verdict(), "No solution");
    w.press("Canvas/Save");
    EXPECT_EQ(w.message(), "Saved \"My board 3\", marked as not solvable yet");
    const auto kept = w.shelf.boards("block");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.back().name, "My board 3");
    EXPECT_EQ(kept.back().text.rfind("# unsolved: No solution\n", 0), 0u) << kept.back().text;
    EXPECT_EQ(kept.back().text.find("hints:"), std::string::npos);
    w.press("Canvas/Play");
    EXPECT_EQ(w.message(), "Only a solvable board can be played");

    // Mended, saved again under its name: the one board, now with the
    // solution's hint marks and no mark of being unsolved.
    w.pick('o');
    w.tap(3, 2);
    w.tap(4, 2);
    w.press("Canvas/Save");
    const auto again = w.shelf.boards("block");
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again.back().text.rfind("# name: My board 3\n", 0), 0u) << again.back().text;
    EXPECT_NE(again.back().text.find("hints:\n"), std::string::npos);
    EXPECT_EQ(w.message(), "Saved \"My board 3\" in My boards");
}

}  // namespace
