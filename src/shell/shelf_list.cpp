/*
 * Lists one game's boards from the shelf and plays, shares or deletes the one whose button was
 * pressed. read() fills all_ from the shelf and works out each row's result text; refresh() lays
 * one page of all_ over the fixed row objects. A change on the shelf needs read() and then
 * refresh(), while a new page or window size needs refresh() alone. page and shownRows_ together
 * tie a row object to its board, which is how rowOf() gets from a pressed button back to the
 * board.
 */
#include "shell/shelf_list.h"

#include <algorithm>
#include <map>

#include "boards/board_file.h"
#include "boards/board_to_play.h"
#include "boards/paint_board.h"
#include "puzzles/board_code.h"
#include "puzzles/paint_solver.h"
#include "puzzles/solver.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/stars.h"
#include "runtime/widgets.h"
#include "shell/board_play.h"
#include "shell/panels.h"

namespace tumble {

using play::show;
using play::shown;

namespace {

// A paint board's search while the list shows, as while a board scene loads.
constexpr std::size_t kListPaintSearch = paintsolver::kSearchBytes / 16;

// Each board's par, by its text: solved once a run, not at every opening.
struct ShelfPars {
    // Keyed by text and not by name, so a board with changed text is solved anew and two names
    // with the same text share one entry.
    std::map<std::string, int> byText;
};

// Looks at direct children only, and the first match wins. A null parent gives null, so callers
// need no check of their own.
GameObject* childNamed(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (GameObject* c : parent->children())
        if (c->name() == name) return c;
    return nullptr;
}

// A null label is passed over, which lets the scene leave out labels it doesn't want.
void setText(Text* t, const std::string& text) {
    if (t && t->text != text) t->text = text;
}

void setChildText(GameObject* parent, std::string_view name, const std::string& text) {
    if (GameObject* c = childNamed(parent, name)) setText(c->getComponent<Text>(), text);
}

void setInteractable(GameObject* button, bool on) {
    if (auto* b = button ? button->getComponent<Button>() : nullptr) b->interactable = on;
}

}  // namespace

const TypeInfo& ShelfList::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<ShelfList>("ShelfList")
                                     .field("game", &ShelfList::game)
                                     .field("panel", &ShelfList::panel)
                                     .required()
                                     .panel()
                                     .field("hide", &ShelfList::hide)
                                     .field("closeTarget", &ShelfList::closeTarget)
                                     .field("closeOperation", &ShelfList::closeOperation)
                                     .operationOn("closeTarget")
                                     .field("rows", &ShelfList::rows)
                                     .field("bottomMargin", &ShelfList::bottomMargin)
                                     .field("emptyTxt", &ShelfList::emptyTxt)
                                     .field("pageTxt", &ShelfList::pageTxt)
                                     .field("prevButton", &ShelfList::prevButton)
                                     .needs<Button>()
                                     .field("nextButton", &ShelfList::nextButton)
                                     .needs<Button>()
                                     .field("confirmPanel", &ShelfList::confirmPanel)
                                     .field("confirmTxt", &ShelfList::confirmTxt)
                                     .field("sharePanel", &ShelfList::sharePanel)
                                     .field("shareTitleTxt", &ShelfList::shareTitleTxt)
                                     .field("codeTxt", &ShelfList::codeTxt)
                                     .field("linkTxt", &ShelfList::linkTxt)
                                     .field("linkBase", &ShelfList::linkBase)
                                     .field("messageTxt", &ShelfList::messageTxt)
                                     .field("page", &ShelfList::page)
                                     .field("boards", &ShelfList::boards)
                                     .field("asking", &ShelfList::asking)
                                     .op("Open", &ShelfList::Open)
                                     .op("Back", &ShelfList::Back)
                                     .op("PlayRow", &ShelfList::PlayRow)
                                     .op("ShareRow", &ShelfList::ShareRow)
                                     .op("DeleteRow", &ShelfList::DeleteRow)
                                     .op("ConfirmDelete", &ShelfList::ConfirmDelete)
                                     .op("CancelDelete", &ShelfList::CancelDelete)
                                     .op("NextPage", &ShelfList::NextPage)
                                     .op("PrevPage", &ShelfList::PrevPage);
    return info;
}

void ShelfList::start() {
    auto& request = scene().session<OpenShelfList>();
    const bool open = request.open;
    // The request is used up before opening, so a later load of the scene doesn't open the list
    // again.
    request.open = false;
    if (open) Open();
}

void ShelfList::update() {
    // Escape goes back one step while My boards shows, as its Back does.
    if (shown(panel) && input().keyDown(Key::Escape)) Back();
    // The window turned or changed size: the page keeps its first board in sight.
    if (shown(panel) && pageRows() != shownRows_) {
        // page times the old row count is the index of the first board shown, and dividing by the
        // new count gives the page that holds it. With 6 rows, page 2 starts at board 12; with 4
        // rows that is page 3. The max covers the time before the first refresh, when shownRows_
        // is 0.
        page = page * std::max(1, shownRows_) / pageRows();
        refresh();
    }
}

int ShelfList::pageRows() const {
    const Canvas* canvas = scene().findFirst<Canvas>();
    const Vec2 screen = scene().screenSize();
    const float shorter = std::min(screen.x, screen.y);
    // The height in canvas units is worked out only for a canvas scaled by the shorter side;
    // otherwise every row is taken to fit.
    if (!canvas || canvas->scaleBy != "shorter" || shorter <= 0) return std::max(1, static_cast<int>(rows.size()));
    // The window's shorter side spans the reference's shorter side.
    const float referenceShorter = std::min(canvas->referenceSize.x, canvas->referenceSize.y);
    // For a reference of 1080 by 1920, a window of 540 by 960 is 960 * 1080 / 540 = 1920 units
    // high, and one of 960 by 540 is 1080.
    const float height = screen.y * referenceShorter / shorter;
    int fit = 0;
    for (GameObject* row : rows) {
        const auto* rect = row ? row->getComponent<ScreenRect>() : nullptr;
        if (!rect) break;
        // The offset runs from the top edge to the row's centre and is negative downwards. At
        // height 1080, a row at -300 and 120 high ends at 1080 - 300 - 60 = 720 and clears a
        // margin of 400; one at -700 ends at 320 and doesn't.
        const float bottom = height + rect->offset.y - rect->size.y / 2;  // above the bottom edge
        // Rows go top down, and refresh() fills them from the first without gaps, so the count
        // stops at the first that doesn't fit.
        if (bottom < bottomMargin) break;
        ++fit;
    }
    // At least one row, even in a very short window: update() and refresh() divide by this.
    return std::max(1, fit);
}

// page is left as it was, so the list comes back at the same page if that still exists; refresh()
// clamps it.
void ShelfList::Open() {
    for (GameObject* o : hide) show(o, false);
    show(panel, true);
    show(confirmPanel, false);
    show(sharePanel, false);
    if (messageTxt) show(&messageTxt->gameObject(), false);
    read();
    refresh();
}

void ShelfList::Back() {
    // Through CancelDelete and not just hidden, so that the name in asking is cleared too.
    if (shown(confirmPanel)) return CancelDelete();
    if (shown(sharePanel)) return show(sharePanel, false);
    show(panel, false);
    if (closeTarget && !closeOperation.empty()) closeTarget->callOperation(closeOperation);
}

void ShelfList::read() {
    all_.clear();
    BoardShelf* shelf = scene().services().shelf;
    if (!shelf) return;
    ProgressStore* store = scene().services().store;
    for (ShelfBoard& b : shelf->boards(game)) {
        Row row;
        // Also fills row.problem, which the branch for a bad board turns into its result text.
        row.playable = play::playable(game, b.text, b.name, row.problem);
        if (row.playable) {
            const std::string key = boardplay::shelfResultKey(game, b.name);
            const int best = store ? store->getInt(boardplay::bestKey(key), 0) : 0;
            const int stars = store ? store->getInt(boardplay::starsKey(key), 0) : 0;
            if (best <= 0) {
                row.result = "not played yet";
            } else {
                // Asked only for a board with a finish, so opening the list runs no search for
                // boards not played yet.
                const int par = parOf(b);
                // A best of 12 with par 9 reads "best 12 / par 9". A par of 0 means none was
                // found, and that part is dropped.
                row.result = "best " + std::to_string(best) + (par > 0 ? " / par " + std::to_string(par) : "");
                if (stars > 0) row.result += "  " + starText(stars);
            }
        } else {
            // The reader's message names the board first; the row shows it already.
            const std::string prefix = b.name + ":";
            // rfind from position 0 matches at the start only. For a board "Maze", "Maze: no
            // start" becomes " no start", and the loop below takes off the space.
            std::string why = row.problem.rfind(prefix, 0) == 0 ? row.problem.substr(prefix.size()) : row.problem;
            while (!why.empty() && why.front() == ' ') why.erase(0, 1);
            // One line on the row; the whole reason goes to the log.
            scene().log("My boards: " + row.problem);
            // A reason of 20 characters stays whole; a longer one is cut to 17 and three dots,
            // again 20.
            constexpr std::size_t kShown = 20;
            row.result = "bad board: " + (why.size() > kShown ? why.substr(0, kShown - 3) + "..." : why);
        }
        // Moved last, because the name and text are needed until here.
        row.board = std::move(b);
        all_.push_back(std::move(row));
    }
    boards = static_cast<int>(all_.size());
}

int ShelfList::parOf(const ShelfBoard& b) {
    auto& pars = scene().session<ShelfPars>().byText;
    if (auto it = pars.find(b.text); it != pars.end()) return it->second;
    std::string error;
    int par = 0;
    if (game == "paint") {
        paint::Board p;
        if (paint::parseBoard(b.text, b.name, p, error)) {
            // Held to a sixteenth of the full search size, since it runs while the list opens. A
            // search that finds nothing gives par 0.
            paintsolver::Solution s = paintsolver::solve(p, kListPaintSearch);
            par = s.found ? static_cast<int>(s.moves.size()) : 0;
        }
    } else {
        board::Board k;
        if (board::parseBoard(b.text, b.name, k, error)) {
            solver::Solution s = solver::solve(k);
            par = s.found ? static_cast<int>(s.moves.size()) : 0;
        }
    }
    // Zeros are kept as well, so a board that can't be read or solved isn't tried again at the
    // next opening.
    pars[b.text] = par;
    return par;
}

void ShelfList::refresh() {
    const int perPage = std::min(pageRows(), std::max(1, static_cast<int>(rows.size())));
    // update() compares this with pageRows(), and rowOf() counts with it, so it must be the row
    // count this page is laid out with.
    shownRows_ = perPage;
    // Rounds up: 13 boards at 6 a page give 18 / 6 = 3 pages, 12 give 17 / 6 = 2, and an empty
    // shelf still counts as one page.
    const int pages = std::max(1, (boards + perPage - 1) / perPage);
    // Catches a step past either end and a last page that a delete has emptied: with 6 a page,
    // going from 7 boards to 6 turns page 1 into page 0.
    page = std::clamp(page, 0, pages - 1);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        GameObject* rowObject = rows[static_cast<std::size_t>(i)];
        const int at = page * perPage + i;
        // Row objects past perPage are hidden even when more boards follow; those boards begin the
        // next page.
        const bool used = i < perPage && at < boards;
        show(rowObject, used);
        if (!used) continue;
        const Row& row = all_[static_cast<std::size_t>(at)];
        GameObject* playButton = childNamed(rowObject, "Play");
        setChildText(rowObject, "Name", row.board.name);
        setChildText(rowObject, "Result", row.result);
        // Play and Share go off for a bad board, but Delete is left alone so the player can still
        // get rid of it.
        setInteractable(playButton, row.playable);
        setInteractable(childNamed(rowObject, "Share"), row.playable);
    }
    if (emptyTxt) show(&emptyTxt->gameObject(), boards == 0);
    if (pageTxt) {
        setText(pageTxt, "Page " + std::to_string(page + 1) + " of " + std::to_string(pages));
        show(&pageTxt->gameObject(), pages > 1);
    }
    // Only the ways that lead somewhere.
    show(prevButton, page > 0);
    show(nextButton, page + 1 < pages);
}

const ShelfList::Row* ShelfList::rowOf(GameObject* pressed) const {
    // The row is the pressed button's parent; its place on the page gives the board.
    GameObject* rowObject = pressed ? pressed->parent() : nullptr;
    // The count of the last refresh, not pageRows(): after a resize the rows on screen still hold
    // the old page until update() lays them out again.
    const int perPage = std::max(1, shownRows_);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == rowObject) {
            const std::size_t at = static_cast<std::size_t>(page * perPage) + i;
            // Points into all_, so it holds only until the next read().
            return at < all_.size() ? &all_[at] : nullptr;
        }
    return nullptr;
}

void ShelfList::PlayRow() {
    const Row* row = rowOf(scene().currentSelection());
    // The button of a bad board is already off, but the operation can also be called by name.
    if (!row || !row->playable) return;
    // The result key is the one read() looks up, so a finish on this board shows in its row later.
    play::playBoard(scene(), {game, row->board.name, row->board.text, "shelf",
                              boardplay::shelfResultKey(game, row->board.name)});
}

void ShelfList::ShareRow() {
    const Row* row = rowOf(scene().currentSelection());
    if (!row || !row->playable) return;
    std::string code, error;
    bool ok = false;
    if (game == "paint") {
        paint::Board p;
        // Encoding runs only if parsing worked, so error holds the reason of the step that failed.
        ok = paint::parseBoard(row->board.text, row->board.name, p, error) && code::encode(p, code, error);
    } else {
        board::Board b;
        ok = board::parseBoard(row->board.text, row->board.name, b, error) && code::encode(b, code, error);
    }
    setText(shareTitleTxt, "Share \"" + row->board.name + "\"");
    if (!ok) {
        setText(codeTxt, "This board has no code: " + error);
        // Clears the link of a board shared before. The panel opens in both cases, with either the
        // code or the reason there is none.
        setText(linkTxt, "");
    } else {
        setText(codeTxt, codeLines(code, 28));
        const std::string link = linkBase.empty() ? "" : linkBase + "?board=" + code;
        setText(linkTxt, link);
        // The whole code and link on one line each, for the log and the console to copy from.
        scene().log("share " + row->board.name + ": " + code + (link.empty() ? "" : " " + link));
    }
    show(sharePanel, true);
}

// The line break goes before each piece but the first, so none trails: 60 characters at width 28
// give lines of 28, 28 and 4. width is the loop's step and must be at least 1.
std::string ShelfList::codeLines(const std::string& code, std::size_t width) {
    std::string out;
    for (std::size_t at = 0; at < code.size(); at += width) {
        if (!out.empty()) out += '\n';
        out += code.substr(at, width);
    }
    return out;
}

void ShelfList::DeleteRow() {
    const Row* row = rowOf(scene().currentSelection());
    if (!row) return;
    // Kept as a name, because a pointer to the row would not outlive the next read().
    asking = row->board.name;
    setText(confirmTxt, "Delete \"" + asking + "\"? It cannot be brought back.");
    show(confirmPanel, true);
}

void ShelfList::ConfirmDelete() {
    show(confirmPanel, false);
    BoardShelf* shelf = scene().services().shelf;
    std::string error;
    // With no name asked about, nothing is removed, so a second call leaves the shelf as it is.
    if (!asking.empty() && shelf && !shelf->remove(game, asking, error)) {
        scene().log("delete " + asking + ": " + error);
        if (messageTxt) {
            setText(messageTxt, "Not deleted: " + error);
            show(&messageTxt->gameObject(), true);
        }
    }
    asking.clear();
    // Read again after a refusal too, so the rows show what the shelf holds now.
    read();
    refresh();
}

void ShelfList::CancelDelete() {
    asking.clear();
    show(confirmPanel, false);
}

// No check for the last page here: refresh() clamps the number.
void ShelfList::NextPage() {
    ++page;
    refresh();
}

void ShelfList::PrevPage() {
    --page;
    refresh();
}

}  // namespace tumble
