#pragma once
// My boards: the player's boards of one game on the shelf
// (services().shelf), a page of rows at a time, each with its best finish
// (moves against par, stars) or why it cannot be played; a tap on a row
// plays it (Back from the board comes back here), Share shows its code and
// link, Delete asks first. An empty shelf says how to get boards. It opens
// over the game's level list and its Back returns there; a board's Back
// opens it again at the next load (OpenShelfList, boards/board_to_play.h).
//
// Scene contract: each row is an object with the children "Play", "Share"
// and "Delete" (buttons calling PlayRow, ShareRow and DeleteRow on this
// component) and the labels "Name" and "Result" (drawn over Play).

#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/board_shelf.h"

namespace tumble {

class GameObject;
class Text;

class ShelfList : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    // Designer-set.
    std::string game;                  // "block" or "paint"
    GameObject* panel = nullptr;       // My boards; hidden at first
    std::vector<GameObject*> hide;     // hidden while it shows (the level list, the menu's own keys)
    GameObject* closeTarget = nullptr;  // Back calls `closeOperation` on it (the level list's way in)
    std::string closeOperation;
    std::vector<GameObject*> rows;     // one a board of the page, top down, anchored to the top edge
    // Canvas units above the bottom edge that rows keep clear of (the pages'
    // buttons, Back): a short window shows fewer rows a page.
    float bottomMargin = 400;
    Text* emptyTxt = nullptr;          // the shelf is empty: how to get boards
    Text* pageTxt = nullptr;           // "Page 1 of 3"
    GameObject* prevButton = nullptr;
    GameObject* nextButton = nullptr;
    GameObject* confirmPanel = nullptr;  // "Delete NAME?"
    Text* confirmTxt = nullptr;
    GameObject* sharePanel = nullptr;  // the board's code and link
    Text* shareTitleTxt = nullptr;
    Text* codeTxt = nullptr;
    Text* linkTxt = nullptr;
    std::string linkBase;  // scenes/links.json's boardLink: the page's address; empty: the code alone
    Text* messageTxt = nullptr;  // what went wrong (a refused delete)

    // Working state, in the dump.
    int page = 0;
    int boards = 0;
    std::string asking;  // the board the confirm panel asks about

    void start() override;
    void update() override;

    void Open();
    // Closes the topmost of: the confirm panel, the share panel, My boards (back to the level list).
    void Back();
    void PlayRow();
    void ShareRow();
    void DeleteRow();
    void ConfirmDelete();
    void CancelDelete();
    void NextPage();
    void PrevPage();

    // The share code's line as the panel shows it: cut into lines of at most `width` characters.
    static std::string codeLines(const std::string& code, std::size_t width);

private:
    struct Row {
        ShelfBoard board;
        bool playable = false;
        std::string problem;  // why not
        std::string result;   // best against par, stars; or "not played yet"
    };
    void refresh();
    void read();
    // How many rows fit the window now (at least one).
    int pageRows() const;
    const Row* rowOf(GameObject* pressed) const;
    int parOf(const ShelfBoard& board);

    std::vector<Row> all_;
    int shownRows_ = 0;  // rows a page when the page was last filled
};

}  // namespace tumble
