/*
 * Moves the player between the start panel, the course list and the courses, and keeps the done
 * marks and totals up to date. Entering a course or leaving it for the list goes through resetAll,
 * which turns the levels off and swaps their blocks for fresh copies of the spares. The course in
 * play is not stored here but read from which level object is active. Results arrive as events:
 * tips and falls are counted in the session, finished courses go to the progress store, and the
 * list and end texts are rebuilt from these.
 */
#include "classic/classic_menu.h"

#include <map>

#include "classic/block_keeper.h"
#include "classic/classic_looks.h"
#include "classic/classic_events.h"
#include "classic/end_script.h"
#include "classic/gm.h"
#include "classic/player_movement.h"
#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/instantiate.h"
#include "runtime/scene.h"
#include "runtime/visual.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

// The scene file must set these (checked at load); a scene built in code may not.
void show(GameObject* object, bool on) {
    if (object) object->setActive(on);
}

// Asks for activity in the hierarchy, so a panel that is on under a parent that is off counts as
// not shown; null counts as not shown too.
bool shown(const GameObject* panel) { return panel && panel->activeInHierarchy(); }

// Looks at direct children only and returns the first match, or null; callers pass that null on to
// `show` or test it.
GameObject* childNamed(GameObject& parent, std::string_view name) {
    for (GameObject* c : parent.children())
        if (c->name() == name) return c;
    return nullptr;
}

// Puts a course, its level object already off, back as it was built: its
// block in play (wherever it rolled, fell or sank, on the pivot or not) is
// replaced by a fresh copy of the spare, standing on the start; the pivot
// stops, unturned.
void resetCourse(Scene& scene, GameObject& spare, const std::vector<GameObject*>& blocks) {
    TweenService* tweens = scene.services().tweens;
    // The fallback serves a course with no block left in play; otherwise the fresh block takes
    // over the name of the one it replaces.
    std::string name = "Block";
    for (GameObject* block : blocks) {
        name = block->name();
        if (tweens) tweens->stopTweensOf(*block);
        scene.destroy(block);
    }
    auto* keeper = spare.getComponent<BlockKeeper>();
    // The pivot is reached through the spare's controller, since the blocks in play are already
    // handed to destroy. Its tween is stopped before the rotation is cleared, or a turn still
    // running could write its own angle over the identity.
    if (auto* movement = spare.getComponent<PlayerMovement>(); movement && movement->pivotObject) {
        if (tweens) tweens->stopTweensOf(*movement->pivotObject);
        movement->pivotObject->setLocalRotation(Quat::identity());
    }
    // The marker's scheduled sink ended with the level's activity (the caller
    // turns the level off first); it forgets the block it had.
    if (GameObject* marker = keeper ? keeper->endMarker : nullptr)
        if (auto* end = marker->getComponent<EndScript>()) end->playerObj = nullptr;
    // The copy goes under the spare's parent, not where the old block was, because rolls move a
    // block out of its level.
    GameObject* fresh = instantiate(spare, spare.parent());
    fresh->setName(name);
    // The copy's own spare was turned to point at itself; it must name the original.
    if (auto* freshKeeper = fresh->getComponent<BlockKeeper>()) freshKeeper->spare = &spare;
    // Needed because the spare is kept inactive. With the level off the block stays inactive in
    // the hierarchy until startCourse or the panel flow turns the level on.
    fresh->setActive(true);
}

}  // namespace

const TypeInfo& ClassicMenu::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<ClassicMenu>("ClassicMenu")
                                     .field("gm", &ClassicMenu::gm)
                                     .required()
                                     .field("listPanel", &ClassicMenu::listPanel)
                                     .required()
                                     .panel()
                                     .field("courseButtons", &ClassicMenu::courseButtons)
                                     .needs<Button>()
                                     .field("listTotalTxt", &ClassicMenu::listTotalTxt)
                                     .field("hud", &ClassicMenu::hud)
                                     .panel()
                                     .field("endTitleTxt", &ClassicMenu::endTitleTxt)
                                     .field("endTotalsTxt", &ClassicMenu::endTotalsTxt)
                                     .field("firstScreen", &ClassicMenu::firstScreen)
                                     .field("doneColor", &ClassicMenu::doneColor)
                                     .field("nextColor", &ClassicMenu::nextColor)
                                     .field("openColor", &ClassicMenu::openColor)
                                     .op("Levels", &ClassicMenu::Levels)
                                     .op("PlayCourse", &ClassicMenu::PlayCourse)
                                     .op("CloseList", &ClassicMenu::CloseList)
                                     .op("Restart", &ClassicMenu::Restart)
                                     .op("Back", &ClassicMenu::Back)
                                     .op("Home", &ClassicMenu::Home)
                                     .classValue("rolls", [](const Scene& s) -> Value {
                                         return s.session<classic::Totals>().rolls;
                                     })
                                     .classValue("falls", [](const Scene& s) -> Value {
                                         return s.session<classic::Totals>().falls;
                                     });
    return info;
}

void ClassicMenu::awake() {
    EventBus& events = scene().events();
    // Counted when a turn completes, so a tip cut short by a restart adds nothing to the rolls.
    events.listen<classic::BlockTipped>(*this, [this](const classic::BlockTipped&) {
        ++scene().session<classic::Totals>().rolls;
    });
    events.listen<classic::BlockFell>(*this, [this](const classic::BlockFell&) {
        ++scene().session<classic::Totals>().falls;
    });
    events.listen<classic::CourseDone>(*this, [this](const classic::CourseDone& e) {
        // The mark is stored before the two refreshes because both read it back through `done`.
        // Without a store the course simply stays not done.
        if (ProgressStore* store = scene().services().store) store->setInt(classic::doneKey(e.course), 1);
        refreshList();
        refreshEnd();
    });
    show(listPanel, false);
    show(hud, false);
}

void ClassicMenu::start() {
    if (gm && !gm->levels.empty() && gm->levels.back())
        if (GameObject* pad = childNamed(*gm->levels.back(), "EndMarker")) lastPad = pad->getComponent<Visual>();
    refreshList();
    refreshEnd();
}

void ClassicMenu::update() {
    if (input().keyDown(Key::Escape))
        Back();
    else if (input().keyDown(Key::R) && courseInPlay())
        Restart();
    // A finished course's level is still active behind its panel, so courseInPlay alone would
    // leave the hud showing over it. This runs after the keys, so it sees the state they just
    // made.
    const bool onPanel = gm && (shown(gm->nextLevelPanel) || shown(gm->endPanel));
    show(hud, courseInPlay() != 0 && !onPanel);
    // With reduced motion the last pad's confetti stays away (the setting may
    // change on the pause panel mid-course).
    if (lastPad) lastPad->mark = scene().reducedMotion() ? "" : kLastPadLook;
}

void ClassicMenu::Levels() {
    resetAll();
    if (gm) {
        show(gm->startPanel, false);
        show(gm->nextLevelPanel, false);
        show(gm->endPanel, false);
    }
    show(hud, false);
    refreshList();
    show(listPanel, true);
}

void ClassicMenu::PlayCourse() {
    GameObject* pressed = scene().currentSelection();
    for (std::size_t i = 0; i < courseButtons.size(); ++i)
        if (courseButtons[i] == pressed) {
            // Buttons count from 0 and courses from 1: the button at index 2 starts course 3.
            startCourse(static_cast<int>(i) + 1);
            return;
        }
    scene().log("PlayCourse: the pressed button is not one of ClassicMenu's courseButtons");
}

void ClassicMenu::CloseList() {
    resetAll();
    show(listPanel, false);
    if (gm) {
        show(gm->continuePanel, false);  // as the start panel first shows
        show(gm->startPanel, true);
    }
}

void ClassicMenu::Restart() {
    if (int course = courseInPlay()) startCourse(course);
}

void ClassicMenu::Back() {
    // The list is tested first, so Escape there leads to the start panel; each further press takes
    // one branch only, one screen back.
    if (listShown()) {
        CloseList();
    } else if (courseInPlay()) {
        Levels();
    } else if (gm && shown(gm->continuePanel)) {
        show(gm->continuePanel, false);  // the how-to box first, then the first screen
    } else {
        Home();
    }
}

void ClassicMenu::Home() { scene().requestGame(firstScreen); }

// Gives a number from 1, or 0 for none, which callers use as false. Should several levels be
// active the last one wins: with levels 0 and 1 on, the result is 2.
int ClassicMenu::courseInPlay() const {
    if (!gm || listShown() || startShown()) return 0;
    int course = 0;
    for (std::size_t i = 0; i < gm->levels.size(); ++i)
        if (gm->levels[i] && gm->levels[i]->activeInHierarchy()) course = static_cast<int>(i) + 1;
    return course;
}

bool ClassicMenu::done(int course) const {
    ProgressStore* store = scene().services().store;
    return store && store->getInt(classic::doneKey(course), 0) == 1;
}

void ClassicMenu::startCourse(int course) {
    if (!gm || course < 1 || static_cast<std::size_t>(course) > gm->levels.size()) return;
    // Turns off every level, including the one about to start, so exactly the chosen one is on
    // afterwards, with its fresh block.
    resetAll();
    show(listPanel, false);
    show(gm->startPanel, false);
    show(gm->nextLevelPanel, false);
    show(gm->endPanel, false);
    show(gm->levels[static_cast<std::size_t>(course - 1)], true);
    // BlockKeeper posts this number in CourseDone, and the done mark is stored under it; a stale
    // value would credit another course.
    scene().session<classic::Run>().currentLevel = course;
    gm->WriteTexts();
    show(hud, true);
}

// Works in two passes: first collect, then replace. Replacing destroys and creates objects, which
// must not happen while the scene's list is being walked.
void ClassicMenu::resetAll() {
    if (!gm) return;
    // One walk of the scene finds every course's spare and its blocks in play
    // (rolls make a block a top-level object, so they are not under the level).
    struct Found {
        GameObject* spare = nullptr;
        std::vector<GameObject*> blocks;
    };
    std::map<const GameObject*, Found> courses;
    for (GameObject* o : scene().allObjects()) {
        auto* keeper = o->getComponent<BlockKeeper>();
        if (!keeper || !keeper->level) continue;
        Found& f = courses[keeper->level];
        // A spare is recognised by its keeper pointing at itself. This is why resetCourse aims a
        // fresh copy back at the original: left alone, the copy would be taken for the spare here.
        if (keeper->spare == o)
            f.spare = o;
        else
            f.blocks.push_back(o);
    }
    for (GameObject* level : gm->levels) {
        if (!level) continue;
        // Must come before resetCourse, which relies on the level being off to have ended the
        // marker's sink. A course without a spare is just turned off and keeps its block.
        level->setActive(false);
        auto it = courses.find(level);
        if (it != courses.end() && it->second.spare) resetCourse(scene(), *it->second.spare, it->second.blocks);
    }
}

void ClassicMenu::refreshList() {
    int doneCount = 0;
    bool nextMarked = false;
    for (std::size_t i = 0; i < courseButtons.size(); ++i) {
        GameObject* button = courseButtons[i];
        if (!button) continue;
        const bool isDone = done(static_cast<int>(i) + 1);
        // Only the first course not done is marked next. With courses 1 and 3 of 4 done, course 2
        // is next, course 4 gets the open colour and the count is 2.
        const bool isNext = !isDone && !nextMarked;
        nextMarked = nextMarked || isNext;
        doneCount += isDone ? 1 : 0;
        show(childNamed(*button, "Done"), isDone);
        show(childNamed(*button, "Next"), isNext);
        if (auto* image = button->getComponent<Image>()) image->color = isDone ? doneColor : isNext ? nextColor : openColor;
    }
    if (listTotalTxt) {
        const std::string total = std::to_string(courseButtons.size());
        listTotalTxt->text = doneCount == static_cast<int>(courseButtons.size())
                                 ? "All " + total + " courses done"
                                 : std::to_string(doneCount) + " of " + total + " courses done";
    }
}

void ClassicMenu::refreshEnd() {
    int doneCount = 0;
    for (std::size_t i = 0; i < courseButtons.size(); ++i) doneCount += done(static_cast<int>(i) + 1) ? 1 : 0;
    const int total = static_cast<int>(courseButtons.size());
    if (endTitleTxt) endTitleTxt->text = doneCount == total ? "Every course done!" : "The last course done!";
    if (endTotalsTxt) {
        const classic::Totals& t = scene().session<classic::Totals>();
        // Picks the singular for exactly 1, so 0 reads "0 falls" and 1 reads "1 fall".
        auto count = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
        endTotalsTxt->text = std::to_string(doneCount) + " of " + std::to_string(total) + " courses done · " +
                             count(t.rolls, "roll", "rolls") + ", " + count(t.falls, "fall", "falls") + " so far";
    }
}

bool ClassicMenu::listShown() const { return shown(listPanel); }
bool ClassicMenu::startShown() const { return gm && shown(gm->startPanel); }

}  // namespace tumble
