#include "shell/play_tracker.h"

#include "rolling/canvas_script.h"
#include "rolling/level.h"
#include "rolling/player.h"
#include "rolling/progress.h"
#include "rolling/win.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/level_par.h"
#include "shell/panels.h"
#include "shell/play_keys.h"

namespace tumble {

using play::show;
using play::press;
using play::shown;

namespace {

constexpr double kCaptionSeconds = 4;
constexpr double kLockSeconds = 2;
constexpr Color kUsedHint{0.62f, 0.58f, 0.60f, 1};

GameObject* childNamed(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (GameObject* c : parent->children())
        if (c->name() == name) return c;
    return nullptr;
}

}  // namespace

namespace play {

int starsFor(int moves, int par) {
    if (moves <= par) return 3;
    if (moves <= par + (par + 1) / 2) return 2;
    return 1;
}

std::string starText(int stars) {
    std::string out;
    for (int i = 0; i < 3; ++i) out += i < stars ? "\u2605" : "\u2606";
    return out;
}

}  // namespace play

const TypeInfo& LevelPar::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<LevelPar>("LevelPar")
                                     .field("par", &LevelPar::par)
                                     .field("teaches", &LevelPar::teaches)
                                     .field("newTile", &LevelPar::newTile);
    return info;
}

const TypeInfo& PlayTracker::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PlayTracker>("PlayTracker")
                                     .field("movesTxt", &PlayTracker::movesTxt)
                                     .field("undoButton", &PlayTracker::undoButton).needs<Button>()
                                     .field("restartButton", &PlayTracker::restartButton).needs<Button>()
                                     .field("hintButton", &PlayTracker::hintButton).needs<Button>()
                                     .field("caption", &PlayTracker::caption)
                                     .field("resultTxt", &PlayTracker::resultTxt)
                                     .field("starsTxt", &PlayTracker::starsTxt)
                                     .field("nextButton", &PlayTracker::nextButton).needs<Button>()
                                     .field("endingNextButton", &PlayTracker::endingNextButton).needs<Button>()
                                     .field("endingPanel", &PlayTracker::endingPanel).panel()
                                     .field("endingStarsTxt", &PlayTracker::endingStarsTxt)
                                     .field("endingButton", &PlayTracker::endingButton).needs<Button>()
                                     .field("lockTxt", &PlayTracker::lockTxt)
                                     .field("moves", &PlayTracker::moves)
                                     .field("level", &PlayTracker::level)
                                     .field("par", &PlayTracker::par)
                                     .op("Play", &PlayTracker::Play)
                                     .op("LevelButtonPress", &PlayTracker::LevelButtonPress)
                                     .op("LevelSelection", &PlayTracker::LevelSelection)
                                     .op("Restart", &PlayTracker::Restart)
                                     .op("Next", &PlayTracker::Next)
                                     .op("Undo", &PlayTracker::Undo)
                                     .op("ShowEnding", &PlayTracker::ShowEnding);
    return info;
}

void PlayTracker::start() {
    canvas_ = gameObject().getComponent<CanvasScript>();
    if (!canvas_) canvas_ = dynamic_cast<CanvasScript*>(CanvasScript::instance);
    block_ = canvas_ ? canvas_->player : nullptr;
    player_ = block_ ? block_->getComponent<Player>() : nullptr;
    refresh();
}

void PlayTracker::fixedUpdate() { observe(); }

void PlayTracker::update() {
    observe();
    if (shown(canvas_ ? canvas_->lvlCompletePanel : nullptr)) {
        if (!completeSeen_) finished();
    } else {
        completeSeen_ = false;
    }
    const FrameInput& in = input();
    if (in.keyDown(Key::R) && shown(restartButton)) press(scene(), restartButton);
    if ((in.keyDown(Key::U) || in.keyDown(Key::Backspace)) && shown(undoButton)) press(scene(), undoButton);
    if (in.keyDown(Key::Enter)) {
        if (shown(endingPanel)) press(scene(), endingButton);
        else if (shown(nextButton)) press(scene(), nextButton);
        else if (shown(endingNextButton)) press(scene(), endingNextButton);
    }
    refresh();
}

// --- buttons -------------------------------------------------------------------

void PlayTracker::Play() {
    level = 0;
    decorateButtons();
}

void PlayTracker::LevelButtonPress() {
    GameObject* pressed = scene().currentSelection();
    if (!pressed) return;
    auto n = progress::levelNumber(pressed->name());
    if (!n) return;
    if (!progress::isUnlocked(scene().services().store, pressed->name())) {
        if (lockTxt) lockTxt->text = "Finish level " + std::to_string(*n - 1) + " first";
        lockUntil_ = time() + kLockSeconds;
        return;
    }
    lockUntil_ = -1;
    enterLevel();
}

void PlayTracker::LevelSelection() {
    level = 0;
    show(endingPanel, false);
    decorateButtons();
}

void PlayTracker::Restart() { newAttempt(); }

void PlayTracker::Next() {
    // CanvasScript has entered the following level, or gone back to the selection after the last.
    if (activeLevel()) enterLevel();
    else LevelSelection();
}

void PlayTracker::Undo() {
    if (!canUndo()) return;
    Entry e = history_.back();
    history_.pop_back();
    block_->setRotation(e.pose.rotation);
    block_->setPosition(e.pose.position);
    block_->setLocalScale(e.pose.scale);
    rest_ = e.pose;
    moves = e.moves;
    refresh();
}

void PlayTracker::ShowEnding() {
    if (!endingPanel) return;
    int total = 0;
    const int count = canvas_ ? static_cast<int>(canvas_->levels.size()) : 0;
    if (ProgressStore* store = scene().services().store)
        for (int n = 1; n <= count; ++n) total += store->getInt(play::starsKey(n), 0);
    if (endingStarsTxt)
        endingStarsTxt->text = "\u2605 " + std::to_string(total) + " of " + std::to_string(3 * count);
    show(endingPanel, true);
}

// --- watching the block ----------------------------------------------------------

bool PlayTracker::canUndo() const { return level > 0 && !history_.empty() && atRest() && !falling_; }

bool PlayTracker::atRest() const {
    return player_ && shown(block_) && player_->readyTurn && player_->enabled() && !player_->isDying() &&
           !Win::winning && !rolling_ && !pending_;
}

PlayTracker::Pose PlayTracker::pose() const {
    return {block_->position(), block_->rotation(), block_->localScale()};
}

// Changes when the reveal has happened: the feature tiles shown and the wall's first child gone.
int PlayTracker::revealState() const {
    GameObject* o = activeLevel();
    Level* l = o ? o->getComponent<Level>() : nullptr;
    if (!l) return 0;
    int state = 0;
    if (l->featureTilesParent)
        for (GameObject* c : l->featureTilesParent->children()) state += c->activeSelf();
    if (l->wallsParent && !l->wallsParent->children().empty() && !l->wallsParent->children().front()->activeSelf())
        state += 1000;
    return state;
}

void PlayTracker::observe() {
    if (level == 0 || !player_ || !shown(block_)) return;
    if (player_->isDying()) {
        // A fall or a breaking tile: the block stands on the start again, a new attempt.
        if (!falling_) newAttempt();
        falling_ = true;
        return;
    }
    falling_ = false;
    if (rolling_ && (player_->readyTurn || Win::winning)) {
        ++moves;
        rolling_ = false;
        pending_ = !Win::winning;
    }
    if (Win::winning) return;
    if (!player_->enabled()) effect_ = true;
    if (player_->readyTurn && player_->enabled()) {
        if (pending_) {
            // The roll and whatever its tiles did are over: it may be undone unless a tile acted.
            if (effect_ || revealState() != before_.reveal) history_.clear();
            else history_.push_back(before_);
            pending_ = false;
        }
        rest_ = pose();
        effect_ = false;
    } else if (!player_->readyTurn && !rolling_ && !pending_) {
        rolling_ = true;
        before_ = {rest_, moves, revealState()};
    }
}

void PlayTracker::enterLevel() {
    GameObject* o = activeLevel();
    auto n = o ? progress::levelNumber(o->name()) : std::nullopt;
    if (!n) return;
    level = *n;
    auto* info = o->getComponent<LevelPar>();
    par = info ? info->par : 0;
    newAttempt();
    ProgressStore* store = scene().services().store;
    captionUntil_ = -1;
    if (info && info->newTile && !info->teaches.empty() && store && store->getInt(play::taughtKey(level), 0) != 1) {
        if (caption) caption->text = info->teaches;
        captionUntil_ = time() + kCaptionSeconds;
        store->setInt(play::taughtKey(level), 1);
    }
}

void PlayTracker::newAttempt() {
    moves = 0;
    rolling_ = pending_ = effect_ = false;
    history_.clear();
    if (block_) rest_ = pose();
    refresh();
}

void PlayTracker::finished() {
    completeSeen_ = true;
    if (level == 0) return;
    const int stars = play::starsFor(moves, par);
    int best = moves;
    if (ProgressStore* store = scene().services().store) {
        int stored = store->getInt(play::bestKey(level), 0);
        if (stored > 0 && stored < best) best = stored;
        if (stored == 0 || moves < stored) store->setInt(play::bestKey(level), moves);
        if (stars > store->getInt(play::starsKey(level), 0)) store->setInt(play::starsKey(level), stars);
    }
    if (resultTxt)
        resultTxt->text = std::to_string(moves) + (moves == 1 ? " move" : " moves") + ", par " + std::to_string(par) +
                          ", best " + std::to_string(best);
    if (starsTxt) starsTxt->text = play::starText(stars);
    const bool last = canvas_ && static_cast<std::size_t>(level) >= canvas_->levels.size();
    show(nextButton, !last);
    show(endingNextButton, last);
    level = 0;
    history_.clear();
}

// The level buttons: stars of the best finish, a lock on the locked ones.
void PlayTracker::decorateButtons() {
    if (!canvas_) return;
    ProgressStore* store = scene().services().store;
    for (GameObject* button : canvas_->lvlsBtns) {
        if (!button) continue;
        auto n = progress::levelNumber(button->name());
        int stars = n && store ? store->getInt(play::starsKey(*n), 0) : 0;
        if (GameObject* label = childNamed(button, "Stars"))
            if (auto* t = label->getComponent<Text>()) t->text = stars > 0 ? play::starText(stars) : "";
        show(childNamed(button, "Lock"), !progress::isUnlocked(store, button->name()));
    }
}

void PlayTracker::refresh() {
    if (movesTxt)
        movesTxt->text = "Moves " + std::to_string(moves) + (par > 0 ? "  \u00b7  par " + std::to_string(par) : "");
    if (undoButton)
        if (auto* b = undoButton->getComponent<Button>()) b->interactable = canUndo();
    if (caption) show(&caption->gameObject(), captionUntil_ >= 0 && time() < captionUntil_);
    if (lockTxt) show(&lockTxt->gameObject(), lockUntil_ >= 0 && time() < lockUntil_);
    if (!hintMarked_ && hintButton) {
        auto* b = hintButton->getComponent<Button>();
        if (b && !b->enabled()) {
            hintMarked_ = true;
            if (auto* image = hintButton->getComponent<Image>()) image->color = kUsedHint;
            if (GameObject* label = childNamed(hintButton, "Label"))
                if (auto* t = label->getComponent<Text>()) t->text = "Hint used";
        }
    }
}

GameObject* PlayTracker::activeLevel() const {
    GameObject* found = nullptr;
    if (canvas_)
        for (GameObject* o : canvas_->levels)
            if (o && o->activeInHierarchy()) found = o;
    return found;
}

}  // namespace tumble
