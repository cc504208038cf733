#include "shell/play_tracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "boards/board_to_play.h"
#include "rolling/block_events.h"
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

// The ending's stars count up over this long, and their line settles after a bounce.
constexpr double kEndingCountSeconds = 1.5;
constexpr Color kUsedHint{0.62f, 0.58f, 0.60f, 1};
constexpr float kShakeReach = 14;     // canvas units at its widest
constexpr float kShakeTime = 0.24f;   // two swings, out and back

GameObject* childNamed(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (GameObject* c : parent->children())
        if (c->name() == name) return c;
    return nullptr;
}

}  // namespace

const TypeInfo& LevelPar::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<LevelPar>("LevelPar")
                                     .field("par", &LevelPar::par)
                                     .field("title", &LevelPar::title)
                                     .field("caption", &LevelPar::caption);
    return info;
}

const TypeInfo& PlayTracker::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PlayTracker>("PlayTracker")
                                     .field("movesTxt", &PlayTracker::movesTxt)
                                     .field("undoButton", &PlayTracker::undoButton).needs<Button>()
                                     .field("restartButton", &PlayTracker::restartButton).needs<Button>()
                                     .field("hintButton", &PlayTracker::hintButton).needs<Button>()
                                     .field("resultTxt", &PlayTracker::resultTxt)
                                     .field("starsTxt", &PlayTracker::starsTxt)
                                     .field("nextButton", &PlayTracker::nextButton).needs<Button>()
                                     .field("endingNextButton", &PlayTracker::endingNextButton).needs<Button>()
                                     .field("endingPanel", &PlayTracker::endingPanel).panel()
                                     .field("endingDoneTxt", &PlayTracker::endingDoneTxt)
                                     .field("endingStarsTxt", &PlayTracker::endingStarsTxt)
                                     .field("endingMoreTxt", &PlayTracker::endingMoreTxt)
                                     .field("endingButton", &PlayTracker::endingButton).needs<Button>()
                                     .field("bump", &PlayTracker::bump)
                                     .field("playsBoard", &PlayTracker::playsBoard)
                                     .field("moves", &PlayTracker::moves)
                                     .field("level", &PlayTracker::level)
                                     .field("par", &PlayTracker::par)
                                     .op("Undo", &PlayTracker::Undo)
                                     .op("ShowEnding", &PlayTracker::ShowEnding);
    return info;
}

void PlayTracker::awake() {
    EventBus& events = scene().events();
    events.listen<BlockPlaced>(*this, [this](const BlockPlaced& e) { placed(e); });
    events.listen<SelectionShown>(*this, [this](const SelectionShown& e) { selectionShown(e); });
    events.listen<LevelLocked>(*this, [this](const LevelLocked& e) { locked(e); });
    events.listen<HintsShown>(*this, [this](const HintsShown& e) {
        if (e.button && e.button == hintButton) hintUsed_ = true;
    });
    events.listen<ButtonRefused>(*this, [this](const ButtonRefused& e) {
        if (e.button && e.button == undoButton) knock(undoButton);
    });
    events.listen<RollStarted>(*this, [this](const RollStarted& e) { later([this, e] { rollStarted(e); }); });
    events.listen<RollEnded>(*this, [this](const RollEnded&) { later([this] { rollEnded(); }); });
    events.listen<BlockFell>(*this, [this](const BlockFell&) { later([this] { fell(); }); });
    events.listen<EffectStarted>(*this, [this](const EffectStarted& e) { later([this, e] { effectStarted(e); }); });
    events.listen<EffectEnded>(*this, [this](const EffectEnded& e) {
        if (e.effect != TileEffect::Reveal) later([this] { effectEnded(); });
    });
    events.listen<LevelCompleting>(*this, [this](const LevelCompleting&) { later([this] { completing(); }); });
    events.listen<LevelFinished>(*this, [this](const LevelFinished& e) { later([this, e] { finished(e); }); });
}

void PlayTracker::start() { refresh(); }

void PlayTracker::update() {
    takeIn();
    const FrameInput& in = input();
    if (in.keyDown(Key::R) && shown(restartButton)) press(scene(), restartButton);
    if ((in.keyDown(Key::U) || in.keyDown(Key::Backspace)) && shown(undoButton)) {
        if (canUndo()) press(scene(), undoButton);
        else knock(undoButton);
    }
    if (in.keyDown(Key::Enter)) {
        if (shown(endingPanel)) press(scene(), endingButton);
        else if (shown(nextButton)) press(scene(), nextButton);
        else if (shown(endingNextButton)) press(scene(), endingNextButton);
    }
    refresh();
}

// --- the screens -----------------------------------------------------------------

void PlayTracker::placed(const BlockPlaced& e) {
    if (e.cause == PlaceCause::Respawn) {
        later([this] { falling_ = false; });
        return;
    }
    // A new attempt on a block placed afresh: what the old one said is void.
    heard_.clear();
    falling_ = winning_ = controlsTaken_ = false;
    if (e.cause == PlaceCause::Restart) return newAttempt();
    enterLevel(e);
}

void PlayTracker::selectionShown(const SelectionShown& e) {
    heard_.clear();
    level = 0;
    levelCount_ = e.levels;
    show(endingPanel, false);
    levelButtons_ = e.buttons;
    decorateButtons(e.buttons);
}

void PlayTracker::locked(const LevelLocked& e) {
    // BlockWords says what to finish first; the button itself knocks.
    GameObject* button = nullptr;
    for (const LevelButtonState& b : levelButtons_)
        if (b.level == e.level) button = b.button;
    knock(button);
}

void PlayTracker::knock(GameObject* button) {
    scene().playSound(bump);
    endShake();
    // With reduced motion the clip alone says no.
    if (!button || scene().reducedMotion()) return;
    // A grid places its cells whatever their own rects say: then what the
    // button shows (its label, stars, padlock) shakes instead.
    bool inGrid = false;
    if (GameObject* parent = button->parent())
        if (auto* grid = parent->getComponent<GridLayout>())
            for (GameObject* cell : grid->cells) inGrid = inGrid || cell == button;
    std::vector<GameObject*> moved;
    if (inGrid)
        moved.assign(button->children().begin(), button->children().end());
    else
        moved.push_back(button);
    for (GameObject* o : moved)
        if (auto* rect = o->getComponent<ScreenRect>()) shaking_.push_back({rect, rect->offset.x});
    if (!shaking_.empty()) startRoutine(Shake(++shakes_));
}

Routine PlayTracker::Shake(int id) {
    for (float t = 0; id == shakes_ && t < kShakeTime; t += deltaTime()) {
        const float swing = kShakeReach * std::sin(2 * std::numbers::pi_v<float> * t / kShakeTime);
        for (auto& [rect, from] : shaking_) rect->offset.x = from + swing;
        co_await nextFrame();
    }
    if (id == shakes_) endShake();
}

void PlayTracker::endShake() {
    ++shakes_;
    for (auto& [rect, from] : shaking_) rect->offset.x = from;
    shaking_.clear();
}

void PlayTracker::Undo() {
    if (!canUndo()) return;
    Entry e = history_.back();
    history_.pop_back();
    scene().events().post(PutBlockBack{e.pose});
    moves = e.moves;
    refresh();
}

void PlayTracker::ShowEnding() {
    if (!endingPanel) return;
    // What the store says, not what this run saw: the player may have
    // finished some levels on another day, or not all of them.
    int total = 0, done = 0;
    if (ProgressStore* store = scene().services().store)
        for (int n = 1; n <= levelCount_; ++n) {
            total += store->getInt(play::starsKey(n), 0);
            done += store->getString(std::to_string(n + 1)) == "1";
        }
    const int all = 3 * levelCount_;
    if (endingDoneTxt)
        endingDoneTxt->text = done >= levelCount_ ? "You finished all " + std::to_string(levelCount_) + " levels."
                                                  : "You finished " + std::to_string(done) + " of " +
                                                        std::to_string(levelCount_) + " levels.";
    if (endingMoreTxt)
        endingMoreTxt->text = total >= all ? "Every star found. Perfect!"
                                           : std::to_string(all - total) +
                                                 (all - total == 1 ? " star" : " stars") +
                                                 " still to find: play any level again to chase them.";
    endingStars_ = total;
    endingSince_ = time();
    show(endingPanel, true);
    animateEnding();
}

// The stars count up and their line drops in with a bounce that dies away.
void PlayTracker::animateEnding() {
    if (endingSince_ < 0 || !endingStarsTxt) return;
    // With reduced motion the total stands at once, at rest.
    const double t = scene().reducedMotion() ? 1.0 : std::min(1.0, (time() - endingSince_) / kEndingCountSeconds);
    const int shownStars = static_cast<int>(std::lround(endingStars_ * t));
    endingStarsTxt->text = "\u2605 " + std::to_string(shownStars) + " of " + std::to_string(3 * levelCount_);
    if (auto* rect = endingStarsTxt->gameObject().getComponent<ScreenRect>()) {
        if (endingRestY_ < -1e8f) endingRestY_ = rect->offset.y;
        const double bounce = (1 - t) * std::abs(std::cos(t * 3 * 3.14159265358979));
        rect->offset.y = endingRestY_ + static_cast<float>(80 * bounce);
    }
    if (t >= 1) endingSince_ = -1;
}

// --- the block -------------------------------------------------------------------

void PlayTracker::later(std::function<void()> step) { heard_.push_back(std::move(step)); }

void PlayTracker::takeIn() {
    // A step may start a new attempt, which clears `heard_`: run a copy.
    std::vector<std::function<void()>> steps;
    steps.swap(heard_);
    for (auto& step : steps) step();
    settle(false);
}

bool PlayTracker::canUndo() const { return level != 0 && !history_.empty() && atRest(); }

bool PlayTracker::atRest() const { return !rolling_ && !pending_ && !falling_ && !controlsTaken_ && !winning_; }

void PlayTracker::rollStarted(const RollStarted& e) {
    if (level == 0) return;
    // The block rolls again, so the last roll and its tiles are over.
    if (pending_) settle(true);
    if (rolling_) return;
    rolling_ = true;
    effect_ = false;
    before_ = {e.from, moves};
}

void PlayTracker::rollEnded() {
    // A roll cut short by a fall belongs to the attempt the fall ended.
    if (level == 0 || !rolling_) return;
    ++moves;
    rolling_ = false;
    pending_ = !winning_;
}

void PlayTracker::fell() {
    if (level == 0) return;
    // A fall or a breaking tile: the block stands on the start again, a new
    // attempt at 0 moves. The history stays, and the roll that made the block
    // fall goes on top of it (a breaking tile's is there already, its roll
    // having ended first), so undo puts the block back where that roll began.
    if (!falling_) {
        if ((rolling_ || pending_) && !effect_) history_.push_back(before_);
        if (effect_) history_.clear();
        moves = 0;
        rolling_ = pending_ = effect_ = false;
        refresh();
    }
    falling_ = true;
}

void PlayTracker::effectStarted(const EffectStarted& e) {
    if (level == 0) return;
    if (e.effect != TileEffect::Reveal) controlsTaken_ = true;
    effect_ = true;
}

void PlayTracker::effectEnded() {
    if (level == 0) return;
    controlsTaken_ = false;
}

void PlayTracker::completing() {
    if (level == 0) return;
    // The roll into the hole counts, though the sink takes the block before it ends.
    if (rolling_) ++moves;
    rolling_ = pending_ = false;
    winning_ = true;
}

void PlayTracker::settle(bool rollingOn) {
    if (level == 0 || !pending_) return;
    if (!rollingOn && (rolling_ || falling_ || winning_ || controlsTaken_)) return;
    // The roll and whatever its tiles did are over: it may be undone unless a tile acted.
    if (effect_) history_.clear();
    else history_.push_back(before_);
    pending_ = false;
}

void PlayTracker::enterLevel(const BlockPlaced& e) {
    if (!e.board || (e.level == 0 && !playsBoard)) return;
    level = playsBoard ? kBoard : e.level;
    auto* info = e.board->getComponent<LevelPar>();
    par = info ? info->par : 0;
    newAttempt();
}

void PlayTracker::newAttempt() {
    moves = 0;
    rolling_ = pending_ = effect_ = false;
    history_.clear();
    refresh();
}

void PlayTracker::finished(const LevelFinished& e) {
    winning_ = false;
    levelCount_ = e.levels;
    if (level == 0) return;
    // A board without a solution has no par, so no stars.
    const int stars = par > 0 ? play::starsFor(moves, par) : 0;
    int best = moves;
    const std::string& resultKey = scene().session<BoardToPlay>().resultKey;
    const std::string bestKey = level == kBoard ? boardplay::bestKey(resultKey) : play::bestKey(level);
    const std::string starsKey = level == kBoard ? boardplay::starsKey(resultKey) : play::starsKey(level);
    if (ProgressStore* store = scene().services().store; store && !bestKey.empty()) {
        int stored = store->getInt(bestKey, 0);
        if (stored > 0 && stored < best) best = stored;
        if (stored == 0 || moves < stored) store->setInt(bestKey, moves);
        if (stars > store->getInt(starsKey, 0)) store->setInt(starsKey, stars);
    }
    if (resultTxt)
        resultTxt->text = std::to_string(moves) + (moves == 1 ? " move" : " moves") +
                          (par > 0 ? ", par " + std::to_string(par) : "") + ", best " + std::to_string(best);
    if (starsTxt) starsTxt->text = stars > 0 ? play::starText(stars) : "";
    if (level != kBoard) {
        const bool last = level >= levelCount_;
        show(nextButton, !last);
        show(endingNextButton, last);
    }
    level = 0;
    history_.clear();
}

// The level buttons: stars of the best finish, a lock on the locked ones.
void PlayTracker::decorateButtons(const std::vector<LevelButtonState>& buttons) {
    ProgressStore* store = scene().services().store;
    for (const LevelButtonState& b : buttons) {
        int stars = b.level > 0 && store ? store->getInt(play::starsKey(b.level), 0) : 0;
        if (GameObject* label = childNamed(b.button, "Stars"))
            if (auto* t = label->getComponent<Text>()) t->text = stars > 0 ? play::starText(stars) : "";
        show(childNamed(b.button, "Lock"), !b.unlocked);
    }
}

void PlayTracker::refresh() {
    // Runs every frame: the text is made again only when what it says changed.
    if (movesTxt && (moves != shownMoves_ || par != shownPar_ || movesTxt != shownIn_)) {
        movesTxt->text = "Moves " + std::to_string(moves) + (par > 0 ? "  \u00b7  par " + std::to_string(par) : "");
        shownMoves_ = moves;
        shownPar_ = par;
        shownIn_ = movesTxt;
    }
    if (undoButton)
        if (auto* b = undoButton->getComponent<Button>()) b->interactable = canUndo();
    animateEnding();
    if (hintUsed_ && !hintMarked_ && hintButton) {
        hintMarked_ = true;
        if (auto* image = hintButton->getComponent<Image>()) image->color = kUsedHint;
        if (GameObject* label = childNamed(hintButton, "Label"))
            if (auto* t = label->getComponent<Text>()) t->text = "Hint used";
    }
}

}  // namespace tumble
