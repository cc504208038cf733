#pragma once
// The classic game's screens beyond its panel flow (our own, beside GM,
// whose operations it never changes): the course list with a done mark on
// each finished course and the next one to play marked, Restart (R) and
// Retry, an on-screen way back from every screen, Escape one screen back,
// and the end panel's totals and words; with reduced motion, no confetti.
//
//   start panel  -- Courses -->  course list  -- a course -->  that course
//   start panel  -- Back / Escape -->  the first screen (`firstScreen`);
//                   Escape closes the how-to box first
//   course list  -- Back / Escape -->  start panel
//   a course, its next-level or end panel  -- Back / Escape -->  course list
//   a course, its next-level or end panel  -- Restart / Retry / R -->  it again
//
// Progress: a finished course stores "classic.done.N" := 1 (integer; absent:
// not done), heard from CourseDone, so it survives a restart of the program.
// A course starts afresh whenever it is entered from here: its block
// (wherever it rolled, fell or sank) is replaced by a fresh copy of its
// spare, the pivot stops turning and the end marker forgets the block it was
// to sink. Every course is set back so whenever play leaves for the list or
// the start panel, so the panel flow's Continue and Next always find their
// course ready.
//
// Scene contract: on the canvas, beside GM (`gm`); `courseButtons` lists one
// button per course, in GM's level order, each with children "Done" and
// "Next" (the marks shown on it); `hud` is the group shown while a course is
// played (not over the panels).

#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class GM;
class GameObject;
class Image;
class Text;
class Visual;

namespace classic {
// The stored done mark of course `n` (integer 1; absent: not done).
inline std::string doneKey(int n) { return "classic.done." + std::to_string(n); }

// What this run has played, for the end panel's totals (kept across the
// scene's reloads, not stored).
struct Totals {
    int rolls = 0;  // completed tips
    int falls = 0;  // blocks that left the tiles
};
}  // namespace classic

class ClassicMenu : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GM* gm = nullptr;
    GameObject* listPanel = nullptr;
    std::vector<GameObject*> courseButtons;  // course i + 1 at i
    Text* listTotalTxt = nullptr;            // "2 of 6 courses done"
    GameObject* hud = nullptr;               // the level, help, Back and Restart while a course is played
    Text* endTitleTxt = nullptr;             // the end panel's message
    Text* endTotalsTxt = nullptr;
    std::string firstScreen = "hub";  // the game that lists every game
    // The course buttons' colours: done, the next to play (the games' main
    // button colour) and the others (their quiet grey).
    Color doneColor{0.16f, 0.46f, 0.40f, 1};
    Color nextColor{0.18f, 0.36f, 0.72f, 1};
    Color openColor{0.40f, 0.42f, 0.50f, 1};

    void awake() override;
    void start() override;
    // Escape one screen back; R restarts the course in play.
    void update() override;

    // Buttons (and the pause panel's Restart and Levels).
    void Levels();      // the course list, from anywhere
    void PlayCourse();  // the pressed course button's course
    void CloseList();   // back to the start panel
    void Restart();     // the course in play (or just finished) from its start
    void Back();        // one screen back, as Escape
    void Home();        // the first screen

    // The course being played, or whose next-level or end panel shows; 0 for none.
    int courseInPlay() const;
    bool done(int course) const;

private:
    void startCourse(int course);
    void resetAll();
    void refreshList();
    void refreshEnd();
    bool listShown() const;
    bool startShown() const;

    Visual* lastPad = nullptr;  // the last course's end marker, whose look throws the confetti
};

}  // namespace tumble
