/*
 * Puts a rolling-block level's words on screen in answer to events: entering a level supplies its
 * title and caption, a press on a locked level supplies a hint, and a finish copies the title to
 * the complete panel. The handlers store texts and deadlines, and update() shows or hides the
 * timed labels from them. Retry relies on the buttons remembered from the last selection shown to
 * find its way back into the finished level.
 */
#include "shell/block_words.h"

#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/level_par.h"
#include "shell/panels.h"

namespace tumble {

using play::press;
using play::show;

namespace {

// Long enough to read a caption of two lines twice; the player is free to roll meanwhile.
constexpr double kCaptionSeconds = 6;
constexpr double kLockSeconds = 2.5;

void setText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

const TypeInfo& BlockWords::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<BlockWords>("BlockWords")
                                     .field("levelName", &BlockWords::levelName)
                                     .field("caption", &BlockWords::caption)
                                     .field("completeName", &BlockWords::completeName)
                                     .field("lockTxt", &BlockWords::lockTxt)
                                     .field("levelsButton", &BlockWords::levelsButton).needs<Button>()
                                     .field("retryButton", &BlockWords::retryButton).needs<Button>()
                                     .op("Retry", &BlockWords::Retry);
    return info;
}

void BlockWords::awake() {
    EventBus& events = scene().events();
    events.listen<BlockPlaced>(*this, [this](const BlockPlaced& e) { placed(e); });
    events.listen<SelectionShown>(*this, [this](const SelectionShown& e) {
        buttons_ = e.buttons;
        finished_ = 0;
    });
    events.listen<LevelLocked>(*this, [this](const LevelLocked& e) { locked(e); });
    events.listen<LevelFinished>(*this, [this](const LevelFinished& e) { finished(e); });
}

// A deadline of -1 means nothing to show; a caption set at 10 s stays until 16 s. The event
// handlers call this too, so their change is visible at once rather than at the next update.
void BlockWords::update() {
    if (input().keyDown(Key::R) && play::shown(retryButton)) press(scene(), retryButton);
    if (caption) show(&caption->gameObject(), captionUntil_ >= 0 && time() < captionUntil_);
    if (lockTxt) show(&lockTxt->gameObject(), lockUntil_ >= 0 && time() < lockUntil_);
}

void BlockWords::placed(const BlockPlaced& e) {
    // Restart and the put-back after a fall keep the level, and its words.
    if (e.cause != PlaceCause::LevelEntry && e.cause != PlaceCause::Next) return;
    finished_ = 0;
    lockUntil_ = -1;
    // A board without LevelPar gives an empty title, which clears the name the previous level left
    // on the HUD.
    const LevelPar* info = e.board ? e.board->getComponent<LevelPar>() : nullptr;
    title_ = info ? info->title : "";
    setText(levelName, title_);
    captionUntil_ = -1;
    if (info && !info->caption.empty()) {
        setText(caption, info->caption);
        captionUntil_ = time() + kCaptionSeconds;
    }
    update();
}

void BlockWords::locked(const LevelLocked& e) {
    // Level 1 has no level before it to finish, so there is no hint to build.
    if (e.level <= 1) return;
    ProgressStore* store = scene().services().store;
    // Without a store every level counts as shut and the hint names just the level before. With 1
    // and 2 open, a press on 5 gives "Finish levels 2 to 4 to open level 5".
    setText(lockTxt, lockedText(e.level, [store](int n) {
                return store && store->getString(std::to_string(n)) == "1";
            }));
    lockUntil_ = time() + kLockSeconds;
    update();
}

void BlockWords::finished(const LevelFinished& e) {
    finished_ = e.level;
    captionUntil_ = -1;
    setText(completeName, title_);
    update();
}

GameObject* BlockWords::buttonOf(int level) const {
    for (const LevelButtonState& b : buttons_)
        if (b.level == level) return b.button;
    return nullptr;
}

void BlockWords::Retry() {
    // Looked up before the first press, because showing the selection sets finished_ to 0 and
    // replaces buttons_.
    GameObject* button = buttonOf(finished_);
    if (!button) return;
    // Back to the selection (which resets the block) and in again through the
    // level's own button: the same road as a player's two presses.
    press(scene(), levelsButton);
    press(scene(), button);
}

}  // namespace tumble
