/*
 * Runs what surrounds the paint puzzle: undo, restart, stored results, the level list and the
 * ending's totals. PaintPlay listens on the event bus: CubesMoved pushes a step, PaintEaten adds a
 * cell to the latest step, and LevelWon settles the result and empties the history. Results go to
 * the progress store under one key for moves and one for stars, and PaintLevels and PaintEnding
 * read the per-level keys back. PaintPlay asks the menu to open its level list through a flag in
 * the session, which survives the scene load.
 */
#include "paint/paint_play.h"

#include <charconv>
#include <cmath>

#include "boards/board_to_play.h"
#include "paint/level_manager.h"
#include "paint/paint_events.h"
#include "paint/paint_expander.h"
#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/scene.h"
#include "runtime/stars.h"
#include "runtime/visual.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }

// Accepts null, so a scene may leave out a label, and assigns only when the text differs.
void setText(Text* t, const std::string& text) {
    if (t && t->text != text) t->text = text;
}

void setInteractable(GameObject* button, bool on) {
    if (!button) return;
    if (auto* b = button->getComponent<Button>()) b->interactable = on;
}

// The whole text has to be a number: "12" gives 12, while "12a", an empty text or a value too
// large for an int gives 0. Callers treat 0 as "not a level".
int number(const std::string& text) {
    int n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end == text.data() + text.size() ? n : 0;
}

std::string movesText(int n) { return std::to_string(n) + (n == 1 ? " move" : " moves"); }

// Colours of the level list: open, the next to play, locked.
constexpr Color kOpen{1, 1, 1, 1};
constexpr Color kNext{1.0f, 0.86f, 0.45f, 1};
constexpr Color kLocked{0.70f, 0.71f, 0.74f, 1};
constexpr Color kInk{0.10f, 0.12f, 0.18f, 1};
constexpr Color kInkLocked{0.45f, 0.46f, 0.50f, 1};

// Looks at direct children only and returns the first match; a null parent gives null.
GameObject* childNamed(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (GameObject* c : parent->children())
        if (c->name() == name) return c;
    return nullptr;
}

Text* childText(GameObject* parent, const std::string& name) {
    GameObject* c = childNamed(parent, name);
    return c ? c->getComponent<Text>() : nullptr;
}

}  // namespace

std::string paint::bestKey(int level) { return "paint.best." + std::to_string(level); }
std::string paint::starsKey(int level) { return "paint.stars." + std::to_string(level); }

// Counts up from "Level1" and stops at the first missing name, so Level1, Level2 and Level4 count
// as 2. Level scenes must be numbered without gaps.
int paint::levelCount(const Scene& scene) {
    int n = 0;
    while (scene.game().contains("Level" + std::to_string(n + 1))) ++n;
    return n;
}

// --- PaintBoardInfo ----------------------------------------------------------

const TypeInfo& PaintBoardInfo::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PaintBoardInfo>("PaintBoardInfo")
                                     .field("name", &PaintBoardInfo::name)
                                     .field("rule", &PaintBoardInfo::rule)
                                     .field("par", &PaintBoardInfo::par);
    return info;
}

// --- PaintPlay -----------------------------------------------------------------

const TypeInfo& PaintPlay::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PaintPlay>("PaintPlay")
                                     .field("level", &PaintPlay::level)
                                     .field("playsBoard", &PaintPlay::playsBoard)
                                     .field("undoButton", &PaintPlay::undoButton)
                                     .field("restartButton", &PaintPlay::restartButton)
                                     .field("parTxt", &PaintPlay::parTxt)
                                     .field("ruleBox", &PaintPlay::ruleBox)
                                     .field("ruleTxt", &PaintPlay::ruleTxt)
                                     .field("resultTxt", &PaintPlay::resultTxt)
                                     .field("starsTxt", &PaintPlay::starsTxt)
                                     .field("winPanel", &PaintPlay::winPanel)
                                     .field("nextButton", &PaintPlay::nextButton)
                                     .field("replayButton", &PaintPlay::replayButton)
                                     .field("par", &PaintPlay::par)
                                     .field("undoable", &PaintPlay::undoable)
                                     .field("won", &PaintPlay::won)
                                     .op("Undo", &PaintPlay::Undo)
                                     .op("Restart", &PaintPlay::Restart)
                                     .op("Retry", &PaintPlay::Retry)
                                     .op("Levels", &PaintPlay::Levels);
    return info;
}

void PaintPlay::awake() {
    scene().events().listen<CubesMoved>(*this, [this](const CubesMoved& e) {
        // The service is looked up in start, so until then there is no position to record. Steps
        // after the win are left out because finish has emptied the history.
        if (!service_ || won) return;
        // now_ still holds the cells from before this step, while e.moves already counts it. The
        // third step therefore stores the earlier cells with a count of 2, just what Undo has to
        // restore.
        history_.push_back({now_, e.moves - 1, {}});
        // Becomes the "before" of the next step. This relies on cells() giving the new cells by
        // the time CubesMoved is heard.
        now_ = service_->cells();
        refresh();
    });
    // Paint is credited to the latest step, which is right because canUndo refuses while the cubes
    // move: the step cannot be taken off before its paint is eaten. A tile without a parent cell
    // is not recorded and so cannot be put back.
    scene().events().listen<paint::PaintEaten>(*this, [this](const paint::PaintEaten& e) {
        // Paint is eaten in the fixed steps after the step that brought the cube there.
        if (!history_.empty() && e.cell) history_.back().eaten.push_back(e.cell);
    });
    scene().events().listen<paint::LevelWon>(*this, [this](const paint::LevelWon&) {
        // The count comes from the service rather than the history's length, since putBack hands
        // the service its earlier count on an undo.
        finish(service_ ? service_->moves() : 0);
    });
}

void PaintPlay::start() {
    service_ = scene().findFirst<CubeMovement>();
    // The starting cells, which the first recorded step needs as its "before".
    if (service_) now_ = service_->cells();
    // Eaten paint leaves its floor in the cube's colour; an undo needs the colour it had.
    for (GameObject* tile : scene().findWithTag("Die"))
        if (GameObject* cell = tile->parent())
            if (auto* v = cell->getComponent<Visual>()) floors_.push_back({cell, v->color});
    // Without a PaintBoardInfo the par is 0 and the rule empty, which hides the rule box and gives
    // no stars at the win.
    const PaintBoardInfo* info = scene().findFirst<PaintBoardInfo>();
    par = info ? info->par : 0;
    const std::string rule = info ? info->rule : std::string();
    setText(ruleTxt, rule);
    show(ruleBox, !rule.empty());
    if (parTxt) {
        ProgressStore* store = scene().services().store;
        const std::string key = bestKeyOf();
        // 0 stands for "no result yet", also when there is no store or no key.
        const int best = store && !key.empty() ? store->getInt(key, 0) : 0;
        std::string text = par > 0 ? "par " + std::to_string(par) : "";
        // With par 8 and best 10 the label shows both, separated by a dot; with no par it reads
        // "best 10", and with neither it is empty.
        if (best > 0) text += (text.empty() ? "best " : " \u00b7 best ") + std::to_string(best);
        setText(parTxt, text);
    }
    refresh();
}

void PaintPlay::update() {
    const FrameInput& in = input();
    // Undo tests canUndo itself, so the keys need no check here.
    if (in.keyDown(Key::U) || in.keyDown(Key::Backspace)) Undo();
    // R restarts while the board is played, and retries it from the win
    // screen; not in the 2.5 s between.
    if (in.keyDown(Key::R)) {
        // The win panel is tested first because won stays true while it is shown; testing won
        // alone would leave R dead on the win screen.
        if (shown(winPanel)) Retry();
        else if (!won) Restart();
    }
    // Escape goes back one screen, to the menu, as its button does.
    if (in.keyDown(Key::Escape)) {
        if (playsBoard) boardplay::leave(scene());
        else scene().requestLoad("Menu");
    }
    if (in.keyDown(Key::Enter)) {
        // Goes through the button's own press, so Enter does whatever the scene wired to it. The
        // replay button gets its turn only when the next button is missing or hidden.
        if (shown(nextButton)) scene().press(*nextButton);
        else if (shown(replayButton)) scene().press(*replayButton);
    }
    // Needed every frame: the cubes coming to rest is not among the events heard here, yet it is
    // what makes the undo button usable again.
    refresh();
}

// Once won, the result is stored and must not be changed by taking steps back. While the cubes
// move, the latest step may still be eating paint.
bool PaintPlay::canUndo() const { return !won && !history_.empty() && service_ && !service_->moving(); }

void PaintPlay::Undo() {
    if (!canUndo()) return;
    Step step = std::move(history_.back());
    history_.pop_back();
    // The service may refuse. The step then goes back on top of the history, so nothing is lost
    // and the next Undo tries the same one.
    if (!service_->putBack(step.cells, step.moves)) {
        history_.push_back(std::move(step));
        return;
    }
    // Without this the next step would record the undone position as its "before", and its undo
    // would put the cubes in the wrong cells.
    now_ = step.cells;
    // The cubes are off these cells now (a cell with paint never held a cube).
    for (GameObject* cell : step.eaten) {
        // The history holds plain pointers, so a cell is checked before a tile is hung on it.
        if (!cell || cell->destroyed()) continue;
        paint::addPaintTile(scene(), *cell);
        // floors_ was filled at start from the cells that had paint, before a cube could recolour
        // them, so each restored tile gets its floor's first colour back.
        for (auto& [floor, color] : floors_)
            if (floor == cell)
                if (auto* v = cell->getComponent<Visual>()) v->color = color;
    }
    refresh();
}

// The board from its start: a fresh load of this level's scene puts back
// every cube, every tile of paint and the move count at once.
void PaintPlay::Restart() { scene().requestLoad(scene().name()); }

void PaintPlay::Retry() { Restart(); }

void PaintPlay::Levels() {
    if (playsBoard) return boardplay::leave(scene());
    // PaintLevels::start reads this flag once the menu has loaded, so it has to be set before the
    // load is asked for.
    scene().session<paint::OpenLevelList>().open = true;
    scene().requestLoad("Menu");
}

// Settles a win once; a second LevelWon returns at the first test. Storing comes before the result
// text, which needs the earlier best.
void PaintPlay::finish(int moves) {
    if (won) return;
    won = true;
    history_.clear();
    int best = moves;
    int stars = par > 0 ? starsFor(moves, par) : 0;
    if (ProgressStore* store = scene().services().store; store && !bestKeyOf().empty()) {
        const int stored = store->getInt(bestKeyOf(), 0);
        // best starts as this run's count and gives way only to a lower stored one. With 9 stored
        // and 12 moves made, 9 stays in the store and the text ends in "best 9"; with 7 moves, 7
        // is stored and no best is shown.
        if (stored > 0 && stored < best) best = stored;
        // The test for 0 lets the first win in: no count is below 0, so without it nothing would
        // ever be stored.
        if (stored == 0 || moves < stored) store->setInt(bestKeyOf(), moves);
        // Stars are raised but never lowered, separately from the move count. Without a par they
        // are 0 here and leave the stored value alone.
        if (stars > store->getInt(starsKeyOf(), 0)) store->setInt(starsKeyOf(), stars);
    }
    std::string result = movesText(moves);
    if (par > 0) result += " \u00b7 par " + std::to_string(par);
    if (best < moves) result += " \u00b7 best " + std::to_string(best);
    setText(resultTxt, result);
    setText(starsTxt, stars > 0 ? starText(stars) : "");
    refresh();
}

// An empty key means the result is neither read nor stored, as for a level number that was never
// set. A chosen board goes by the session's result key instead.
std::string PaintPlay::bestKeyOf() const {
    if (playsBoard) return boardplay::bestKey(scene().session<BoardToPlay>().resultKey);
    return level > 0 ? paint::bestKey(level) : std::string();
}

std::string PaintPlay::starsKeyOf() const {
    if (playsBoard) return boardplay::starsKey(scene().session<BoardToPlay>().resultKey);
    return level > 0 ? paint::starsKey(level) : std::string();
}

// Brings the described undoable field and both buttons in line with the present state; it changes
// no history, so it can be called at any time.
void PaintPlay::refresh() {
    undoable = static_cast<int>(history_.size());
    setInteractable(undoButton, canUndo());
    setInteractable(restartButton, !won);
}

// --- PaintLevels ---------------------------------------------------------------

const TypeInfo& PaintLevels::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PaintLevels>("PaintLevels")
                                     .field("panel", &PaintLevels::panel)
                                     .required()
                                     .field("buttons", &PaintLevels::buttons)
                                     .field("lockedTxt", &PaintLevels::lockedTxt)
                                     .field("menuKeys", &PaintLevels::menuKeys)
                                     .field("next", &PaintLevels::next)
                                     .op("OpenLevels", &PaintLevels::OpenLevels)
                                     .op("CloseLevels", &PaintLevels::CloseLevels)
                                     .op("PlayLevel", &PaintLevels::PlayLevel);
    return info;
}

void PaintLevels::start() {
    auto& request = scene().session<paint::OpenLevelList>();
    const bool open = request.open;
    // Cleared as soon as it is read, so the request opens the list once; left set, every later
    // visit to the menu would open it again.
    request.open = false;
    if (open) OpenLevels();
    else refresh();
}

void PaintLevels::update() {
    if (shown(panel) && input().keyDown(Key::Escape)) CloseLevels();
}

void PaintLevels::OpenLevels() {
    show(panel, true);
    show(menuKeys, false);
    // Takes away the message a locked level may have left from an earlier visit to the list.
    if (lockedTxt) show(&lockedTxt->gameObject(), false);
    refresh();
}

void PaintLevels::CloseLevels() {
    show(panel, false);
    show(menuKeys, true);
}

// One handler serves every level button: the number comes from the selected object's name, so a
// button for level 7 must be named "7". No selection or another kind of name does nothing.
void PaintLevels::PlayLevel() {
    GameObject* pressed = scene().currentSelection();
    const int n = pressed ? number(pressed->name()) : 0;
    if (n <= 0) return;
    // Levels up to and including next may be played, so finished ones can be repeated. next is the
    // value refresh last read.
    if (n > next) {
        if (lockedTxt) {
            lockedTxt->text = "Level " + std::to_string(n) + " is locked: level " + std::to_string(next) +
                              " is the next to play";
            show(&lockedTxt->gameObject(), true);
        }
        return;
    }
    scene().requestLoad("Level" + std::to_string(n));
}

void PaintLevels::refresh() {
    next = paint::readCounter(scene());
    ProgressStore* store = scene().services().store;
    for (GameObject* button : buttons) {
        if (!button) continue;
        const int n = number(button->name());
        // With next at 4, buttons 1 to 4 are open, 4 is also marked as the next, and 5 is locked.
        // A button whose name is no number gives 0 and counts as locked.
        const bool open = n > 0 && n <= next;
        const bool isNext = n == next;
        const int best = store ? store->getInt(paint::bestKey(n), 0) : 0;
        const int stars = store ? store->getInt(paint::starsKey(n), 0) : 0;
        const auto* info = button->getComponent<PaintBoardInfo>();
        const int par = info ? info->par : 0;
        if (auto* image = button->getComponent<Image>()) image->color = !open ? kLocked : isNext ? kNext : kOpen;
        if (Text* label = childText(button, "Label")) label->color = open ? kInk : kInkLocked;
        setText(childText(button, "Stars"), stars > 0 ? starText(stars) : "");
        std::string line;
        if (best > 0) line = "best " + std::to_string(best);
        else if (isNext) line = "next";
        // The line pairs the player's best with the par: best 9 on a par of 8 reads "best 9 / 8".
        // An unplayed next level reads "next / 8", another open one "par 8", and a locked one
        // without a best stays empty.
        if (par > 0 && open) line += (line.empty() ? "par " : " / ") + std::to_string(par);
        setText(childText(button, "Best"), line);
        // The lock is switched both ways, so a level opened since the last refresh loses it.
        show(childNamed(button, "Lock"), !open);
    }
}

// --- PaintEnding ---------------------------------------------------------------

const TypeInfo& PaintEnding::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PaintEnding>("PaintEnding")
                                     .field("titleTxt", &PaintEnding::titleTxt)
                                     .field("partTitle", &PaintEnding::partTitle)
                                     .field("totalsTxt", &PaintEnding::totalsTxt)
                                     .field("dancer", &PaintEnding::dancer)
                                     .field("boardsDone", &PaintEnding::boardsDone)
                                     .field("stars", &PaintEnding::stars)
                                     .field("boards", &PaintEnding::boards);
    return info;
}

void PaintEnding::start() {
    // The count of level scenes also bounds the loop below, so results stored under higher numbers
    // are left out of the totals.
    boards = paint::levelCount(scene());
    boardsDone = stars = 0;
    if (ProgressStore* store = scene().services().store)
        for (int n = 1; n <= boards; ++n) {
            // The comparison adds 1 or 0: a board counts as done once a best move count is stored
            // for it, whatever its stars.
            boardsDone += store->getInt(paint::bestKey(n), 0) > 0;
            stars += store->getInt(paint::starsKey(n), 0);
        }
    // Only a player who finished every board hears that all are done.
    setText(titleTxt, boardsDone == boards ? "All levels done!" : partTitle);
    shownAt_ = scene().time();
    showTotals(0);
    if (auto* rect = dancer ? dancer->getComponent<ScreenRect>() : nullptr) {
        rest_ = rect->offset;
        // Tells update that rest_ holds a real offset. Without a dancer or its ScreenRect it is
        // not set here, and update then moves nothing.
        resting_ = true;
    }
}

void PaintEnding::showTotals(int n) {
    // update calls this each frame, so an unchanged count returns before the text is built again.
    if (n == starsShown_ || !totalsTxt) return;
    starsShown_ = n;
    // A board gives at most 3 stars, so 12 boards are shown as "of 36".
    setText(totalsTxt, std::to_string(boardsDone) + " of " + std::to_string(boards) + " boards done \u00b7 " +
                           std::to_string(n) + " of " + std::to_string(3 * boards) + " \u2605");
}

void PaintEnding::update() {
    // With reduced motion the totals stand at once and the title keeps still.
    const bool still = scene().reducedMotion();
    // The share of the count-up that has passed. Halfway with 31 stars, 15.5 is cut to 15; from 1
    // on, the exact total is used, so the count neither overshoots nor stops short.
    const double counted = still ? 1 : (scene().time() - shownAt_) / kCountSeconds;
    showTotals(counted >= 1 ? stars : static_cast<int>(stars * counted));
    auto* rect = dancer ? dancer->getComponent<ScreenRect>() : nullptr;
    if (!rect || !resting_) return;
    if (still) {
        // The offset is put back, not just left alone, because reduced motion may be switched on
        // in the middle of a hop.
        rect->offset = rest_;
        return;
    }
    // A slow hop, a little sway: about one hop a second, never more than 24 units from rest.
    const double t = scene().time();
    // The absolute value folds the wave into hops that land at 0 and never dip below; one lasts pi
    // / 3.2, about 0.98 seconds. The sway runs at half that rate, so one full swing takes four
    // hops.
    const float hop = static_cast<float>(std::abs(std::sin(t * 3.2)));
    const float sway = static_cast<float>(std::sin(t * 1.6));
    // Measured from rest_ each time, not added to the current offset, so the title cannot drift
    // away over many frames.
    rect->offset = rest_ + Vec3{12 * sway, 24 * hop, 0};
}

}  // namespace tumble
