#pragma once
// The board maker of the rolling-block and paint games (scenes
// block-editor and paint-editor), a component of our own:
//
//  BoardEditor  the grid (a tap puts the chosen kind on a cell or, on a
//               cell of that kind, clears it; a drag paints), the palette
//               of the game's legend, undo and redo, the edges' + and -,
//               the name, and the live verdict under it; Play tests the
//               board in the game's board-play scene and comes back here,
//               Save puts it on the player's shelf, Paste opens a share
//               code from the clipboard.
//  EditorDoor   the "Make a board" button of a level list: opens the editor.
//
// The board and its history live in session state (EditorBoards), so a
// play test and the way back find them as they were.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/component.h"
#include "shell/editor_check.h"
#include "shell/editor_model.h"

namespace tumble {

class GameObject;
class Scene;
class Text;
class Button;

// Session state: each game's board in the making.
struct EditorBoards {
    std::map<std::string, std::unique_ptr<editor::Model>> byGame;
    editor::Model& of(const std::string& game);
    bool backToList = false;  // the editor's Back: the level list opens at the game's next load
};

namespace editor {
// The editor scene of a game: "block-editor" or "paint-editor".
std::string editorScene(const std::string& game);
}  // namespace editor

class BoardEditor : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    std::string game = "block";
    GameObject* grid = nullptr;     // the cells' area: a rect at the canvas's centre
    GameObject* palette = nullptr;  // the kinds' buttons go here, in rows
    Text* verdictTxt = nullptr;
    Text* nameTxt = nullptr;
    Text* messageTxt = nullptr;
    GameObject* undoButton = nullptr;
    GameObject* redoButton = nullptr;
    GameObject* pasteButton = nullptr;  // hidden where the run has no clipboard
    float maxCell = 90;                 // canvas units

    void start() override;
    void update() override;

    void Undo();
    void Redo();
    void Play();
    void Save();
    void Paste();
    void Back();
    void Pick();      // a palette button: the pressed one's kind
    void EditName();  // typing goes into the name until Enter
    void GrowTop();
    void GrowBottom();
    void GrowLeft();
    void GrowRight();
    void ShrinkTop();
    void ShrinkBottom();
    void ShrinkLeft();
    void ShrinkRight();

    // For tests and the dump.
    char chosen() const { return chosen_; }
    const LiveVerdict* live() const { return live_.get(); }
    editor::Model& model() const;
    // The board's text as Save writes it (the verdict's hints and mark in it).
    std::string boardText();

private:
    void edited();
    void say(const std::string& message);
    void resize(bool grew, editor::Edge e);
    void layoutCells();
    void paintCells();
    void showState();
    void makePalette();
    bool cellAt(Vec2 pixels, int& x, int& z) const;
    float cellSize() const;

    std::unique_ptr<LiveVerdict> live_;
    std::vector<GameObject*> cells_;
    std::vector<GameObject*> kinds_;
    GameObject* chosenRing_ = nullptr;
    char chosen_ = 'o';
    bool naming_ = false;
    bool freshName_ = false;  // the name stands selected: the first key replaces it
    int lastX_ = -1, lastZ_ = -1;
    std::string shownVerdict_;
};

class EditorDoor : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    std::string game = "block";
    // How the level list opens, for the way back from the editor.
    GameObject* listTarget = nullptr;
    std::string listOperation;

    void start() override;
    void OpenEditor();
};

}  // namespace tumble
