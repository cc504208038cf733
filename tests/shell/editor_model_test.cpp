// The board maker without a screen: its grid and history, and the verdict
// it shows for each board, sliced over frames or on a worker.

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "boards/paint_board.h"
#include "boards/replay.h"
#include "puzzles/board_verdict.h"
#include "puzzles/paint_solver.h"
#include "runtime/background.h"
#include "boards/board_text.h"
#include "puzzles/board_check.h"
#include "puzzles/solver.h"
#include "shell/editor_check.h"
#include "shell/editor_model.h"

using namespace tumble;
using editor::Edge;
using editor::Model;
using verdict::Kind;

namespace {

// The grid goes last, so a test can append another section to the text, as the hints test does.
std::string blockText(const std::string& grid) { return "# name: t\n# teaches: t\nboard:\n" + grid; }
std::string paintText(const std::string& grid) { return "# name: t\n# teaches: t\npaint:\n" + grid; }

struct VerdictCase {
    const char* what;
    const char* game;
    std::string text;
    Kind kind;
    // Compared whole, so a change of wording in a verdict has to be made here too.
    std::string message;
};

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, SayWhatTheBoardIs) {
    const VerdictCase& c = GetParam();
    // Judges to the end in one call; LiveVerdict below has to be polled for its answer.
    const verdict::Answer a = verdict::judge(c.game, c.text);
    EXPECT_EQ(a.kind, c.kind) << a.message;
    EXPECT_EQ(a.message, c.message);
}

// The hole needs floor on all four sides; rows are far side first.
const std::string kTwoRolls = "..ooo\nSooHo\n..ooo\n";

// Places in the messages are (column, row), both from 0, with row 0 the last line of the grid. In
// "Sooo" over "ooHo" the hole is therefore at (2, 0), with nothing below it. In the trigger case
// 'T' is in the middle line at (1, 1) and the wall right under it at (1, 0). The last case has
// four lines of 16 paint cells, 64 in all, and one more beside the cube makes 65.
INSTANTIATE_TEST_SUITE_P(
    Boards, Verdicts,
    ::testing::Values(
        VerdictCase{"two rolls", "block", blockText(kTwoRolls), Kind::Solvable, "Solvable in 2 moves"},
        VerdictCase{"a gap before the hole", "block", blockText("...ooo\nSo.oHo\n...ooo\n"), Kind::NoSolution,
                    "No solution"},
        VerdictCase{"no hole", "block", blockText("Sooo\n"), Kind::Broken, "no hole 'H'"},
        VerdictCase{"no start", "block", blockText("ooo\noHo\nooo\n"), Kind::Broken, "no start 'S'"},
        VerdictCase{"drop-through alone", "block", blockText("..ooo\nSIoHo\n..ooo\n"), Kind::Broken,
                    "drop-through tile 'I' without an exit tile 'E'"},
        VerdictCase{"hole at the edge", "block", blockText("Sooo\nooHo\n"), Kind::Broken,
                    "the hole at (2, 0) must have a lasting tile on all four sides (a fall across it would reach "
                    "the goal)"},
        VerdictCase{"hidden without trigger", "block", blockText("..ooo\nShoHo\n..ooo\n"), Kind::Broken,
                    "hidden tiles 'h' or walls 'W' without a reveal trigger 'T'"},
        VerdictCase{"trigger by a wall", "block", blockText("..ooo\nSToHo\n.Wooo\n"), Kind::Broken,
                    "reveal trigger at (1, 1) next to a hidden tile or wall"},
        VerdictCase{"slides that turn", "block", blockText("...ooo\nS><oHo\n...ooo\n"), Kind::Broken,
                    "slide tile at (1, 1) pushes onto a slide tile of another direction"},
        VerdictCase{"one paint swipe", "paint", paintText("1o\n"), Kind::Solvable, "Solvable in 1 move"},
        VerdictCase{"paint out of reach", "paint", paintText("1.o\n"), Kind::NoSolution, "No solution"},
        VerdictCase{"no cube", "paint", paintText("_o\n"), Kind::Broken, "no cube start (put a '1' on the board)"},
        VerdictCase{"no paint", "paint", paintText("1_\n"), Kind::Broken,
                    "no paint cell ('o' or 'H'): the level would be won at once"},
        VerdictCase{"cube 2 alone", "paint", paintText("2o\n"), Kind::Broken,
                    "cube 2 without cube 1 (cubes are numbered 1, 2, 3 in order)"},
        // A fault the reader places by line and column reads without them.
        VerdictCase{"too much paint", "paint", paintText(std::string(16, 'o') + "\n" + std::string(16, 'o') + "\n" +
                                                         std::string(16, 'o') + "\n" + std::string(16, 'o') + "\n1o\n"),
                    Kind::Broken, "more than 64 paint cells"}));

TEST(Verdict, ASolvableBlockBoardCarriesParMovesAndHintsThatTraceThem) {
    const verdict::Answer a = verdict::judge("block", blockText(kTwoRolls));
    EXPECT_EQ(a.par, 2);
    // The start is in column 0 and the hole in column 3, and two rolls to the right bring the
    // block there.
    EXPECT_EQ(a.moves, "R R");
    board::Board b;
    std::string error;
    // The hints are read back through the ordinary board reader instead of being compared as text,
    // then followed against a fresh solution. A failed read has to stop the test, as the board is
    // used below.
    ASSERT_TRUE(board::parseBoard(blockText(kTwoRolls) + "hints:\n" + a.hints, "t", b, error)) << error;
    EXPECT_TRUE(board::layoutProblems(b).empty());
    EXPECT_TRUE(check::hintPathProblems(b, solver::solve(b)).empty());
}

// A worker whose jobs run when the test says.
class HeldWork final : public BackgroundWork {
public:
    // Only queues the job. It runs later on the test's own thread, so the order of search, edit
    // and poll is exact and no thread is involved.
    void post(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    // Needs a job in the queue: front() of an empty deque is undefined. Jobs run oldest first, and
    // each is taken off the queue before it runs, so it could post another without disturbing this
    // one.
    void runNext() {
        auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }
    std::deque<std::function<void()>> jobs;
};

std::string paintLevel(int n) {
    std::string text, error;
    char name[16];
    // Two digits with a leading zero, so 7 gives "07.txt" and 27 gives "27.txt".
    std::snprintf(name, sizeof name, "%02d.txt", n);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string. After a failed read the caller still gets whatever `text`
    // holds.
    EXPECT_TRUE(board::readText(replay::kRoot / "levels" / "paint" / name, name, text, error)) << error;
    return text;
}

TEST(LiveVerdict, ChecksInSlicesThenAnswers) {
    // The longest shipped paint board takes more than one slice.
    const std::string text = paintLevel(27);
    LiveVerdict live;
    // Only starts the check; the searching is left to poll(), which the frame loop calls.
    live.check("paint", text);
    EXPECT_EQ(live.answer().message, "Checking...");
    live.poll();
    EXPECT_EQ(live.answer().message, "Checking...");
    // Starts at 1 to count the poll already made above.
    int frames = 1;
    while (live.checking()) {
        live.poll();
        ++frames;
    }
    paint::Board b;
    std::string error;
    ASSERT_TRUE(paint::parseBoard(text, "27", b, error));
    const auto whole = paintsolver::solve(b);
    // Cutting the search into slices must not change its result, so the length is compared with a
    // solve done in one go.
    EXPECT_EQ(live.answer().message, "Solvable in " + std::to_string(whole.moves.size()) + " moves");
    EXPECT_LT(frames, 60) << "the largest shipped board should answer within a second of frames";
}

TEST(LiveVerdict, ABrokenBoardAnswersAtOnce) {
    LiveVerdict live;
    // There is no poll() here: a broken board needs no search, so its answer is ready when check()
    // returns.
    live.check("block", blockText("Sooo\n"));
    EXPECT_EQ(live.answer().kind, Kind::Broken);
    EXPECT_EQ(live.answer().message, "no hole 'H'");
}

TEST(LiveVerdict, ANewerEditCancelsTheOlderSearchSliced) {
    LiveVerdict live;
    live.check("paint", paintLevel(27));
    // One slice leaves the older search under way, so the next check() has something to cancel.
    live.poll();
    live.check("block", blockText(kTwoRolls));
    while (live.checking()) live.poll();
    EXPECT_EQ(live.answer().message, "Solvable in 2 moves");
    // The text goes with the newest check, so the answer shown is never paired with the board it
    // replaced.
    EXPECT_EQ(live.text(), blockText(kTwoRolls));
}

TEST(LiveVerdict, ANewerEditCancelsTheOlderSearchOnTheWorker) {
    // Declared before the verdict that points to it, so it is destroyed after it.
    HeldWork work;
    LiveVerdict live(&work);
    // The first search ends on the worker before the edit, but the frame
    // had not taken its answer yet: it is never shown.
    live.check("paint", paintLevel(27));
    EXPECT_EQ(live.answer().message, "Checking...");
    // Runs the first search to its end without a poll, which leaves its answer waiting to be taken
    // when the next check comes.
    work.runNext();
    live.check("block", blockText("..ooo\nSooooHo\n..ooo\n"));
    live.poll();
    EXPECT_EQ(live.answer().message, "Checking...");
    // A search cancelled before it starts gives nothing either.
    live.check("block", blockText(kTwoRolls));
    // The oldest held job is the search of the board just replaced. It has to end without an
    // answer; the following runNext() reaches the search for kTwoRolls.
    work.runNext();
    live.poll();
    EXPECT_EQ(live.answer().message, "Checking...");
    work.runNext();
    live.poll();
    EXPECT_EQ(live.answer().message, "Solvable in 2 moves");
}

// Taps, a stroke, undo and redo, read back through the board text.
std::vector<std::string> rows(const Model& m) {
    std::vector<std::string> out;
    // Row 0 is the near side, so counting down from the top puts the far side first, as in the
    // board text. rows(m)[0] is therefore row height - 1.
    for (int z = m.height() - 1; z >= 0; --z) {
        std::string row;
        for (int x = 0; x < m.width(); ++x) row += m.at(x, z);
        out.push_back(row);
    }
    return out;
}

TEST(EditorModel, TapsPlaceClearAndMoveMarkers) {
    Model m("block");
    m.shrink(Edge::Top);
    m.shrink(Edge::Top);
    m.shrink(Edge::Bottom);
    m.shrink(Edge::Bottom);  // the start's row alone
    ASSERT_EQ(rows(m), (std::vector<std::string>{"oSoooooo"}));
    // The second tap leaves '.', not the floor that was there before the first one, hence the gap
    // in column 3. Moving the start from column 1 to column 5 puts 'o' back in column 1.
    EXPECT_TRUE(m.tap(3, 0, 'F'));
    EXPECT_TRUE(m.tap(3, 0, 'F'));  // a second tap clears
    EXPECT_TRUE(m.tap(5, 0, 'S'));  // the start moves, floor stays behind
    // The row has 8 columns, 0 to 7. A tap outside returns false and changes nothing.
    EXPECT_FALSE(m.tap(9, 0, 'H'));  // off the board
    EXPECT_EQ(rows(m), (std::vector<std::string>{"ooo.oSoo"}));
}

TEST(EditorModel, AStrokePaintsItsCellsAndUndoesAsOneStep) {
    Model m("paint");  // 6 x 5 paint, cube 1 at (0, 0)
    const auto start = rows(m);
    // The first cell is painted by beginStroke() itself: the loop starts at column 2, yet column 1
    // ends up as 'X' too.
    m.beginStroke(1, 4, 'X');
    for (int x = 2; x < 6; ++x) m.strokeTo(x, 4);
    m.strokeTo(5, 3);
    m.endStroke();
    EXPECT_EQ(rows(m)[0], "oXXXXX");
    EXPECT_EQ(rows(m)[1], "oooooX");
    // A stroke that begins on its own kind clears.
    m.beginStroke(2, 4, 'X');
    m.strokeTo(3, 4);
    m.endStroke();
    EXPECT_EQ(rows(m)[0], "oX..XX");
    const auto stroked = rows(m);

    // One undo brings back both cells of the clearing stroke, and the next takes away all six
    // cells of the painting one. A third finds nothing older and returns false.
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(rows(m)[0], "oXXXXX");
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(rows(m), start);
    EXPECT_FALSE(m.undo());
    EXPECT_TRUE(m.redo());
    EXPECT_TRUE(m.redo());
    EXPECT_EQ(rows(m), stroked);
    EXPECT_FALSE(m.redo());
    // A new edit after an undo drops what could be redone.
    m.undo();
    m.tap(0, 4, 'H');
    EXPECT_FALSE(m.canRedo());
    // The two redos had brought the model two steps in. The undo goes back to one and the tap
    // makes two again, so the dropped stroke is not counted.
    EXPECT_EQ(m.edition(), 2);
}

TEST(EditorModel, EdgesGrowAndShrinkWithinTheReadersLimits) {
    for (const char* game : {"block", "paint"}) {
        SCOPED_TRACE(game);
        Model m(game);
        const int top = m.maxSide();
        EXPECT_EQ(top, std::string(game) == "paint" ? paint::kMaxSide : board::kMaxBoardSide);
        // Growing at the left moves the cells right, and the new column is empty.
        const char corner = m.at(0, 0);
        // Cells are numbered from the left edge, so a new column there moves each cell one to the
        // right: the old corner goes from (0, 0) to (1, 0). Shrinking the same edge undoes the
        // shift.
        EXPECT_TRUE(m.grow(Edge::Left));
        EXPECT_EQ(m.at(1, 0), corner);
        EXPECT_EQ(m.at(0, 0), '.');
        EXPECT_TRUE(m.shrink(Edge::Left));
        EXPECT_EQ(m.at(0, 0), corner);
        // Ends because grow() returns false once the side is at its limit.
        while (m.grow(Edge::Right)) {
        }
        while (m.grow(Edge::Bottom)) {
        }
        EXPECT_EQ(m.width(), top);
        EXPECT_EQ(m.height(), top);
        // The limit is on the size and not on the edge: growing at the right and bottom uses up
        // the room at the left and top too.
        EXPECT_FALSE(m.canGrow(Edge::Left));
        EXPECT_FALSE(m.canGrow(Edge::Top));
        while (m.shrink(Edge::Left)) {
        }
        while (m.shrink(Edge::Top)) {
        }
        // A side stops at 1, so the board cannot shrink to nothing. The cells that hold markers
        // can go with their row or column.
        EXPECT_EQ(m.width(), 1);
        EXPECT_EQ(m.height(), 1);
        EXPECT_FALSE(m.canShrink(Edge::Right));
        EXPECT_FALSE(m.canShrink(Edge::Bottom));
        // Every change of size is a step of the history.
        while (m.undo()) {
        }
        // Undoing everything has to reach the size of a new board, so the history must keep the
        // whole run of changes and not just the latest ones.
        EXPECT_EQ(m.width(), Model(game).width());
        EXPECT_EQ(m.height(), Model(game).height());
    }
}

TEST(EditorModel, TextReadsBackAsTheSameBoard) {
    for (const char* game : {"block", "paint"}) {
        SCOPED_TRACE(game);
        Model m(game);
        // The taps need not make a playable board. The block one has a wall 'W' and no trigger,
        // which the verdict calls broken, yet it must still read back, so unfinished work can be
        // opened again.
        m.tap(4, 2, std::string(game) == "paint" ? '2' : 'H');
        m.tap(2, 3, std::string(game) == "paint" ? 'X' : 'W');
        m.grow(Edge::Top);
        // Set directly on the model and not as an edit, so it is the text that has to carry it
        // across.
        m.name = "Cross roads";
        Model again(game);
        std::string error;
        ASSERT_TRUE(again.open(m.text(), error)) << error;
        EXPECT_EQ(rows(again), rows(m));
        EXPECT_EQ(again.name, "Cross roads");
        // Opening starts a new history; otherwise an undo would bring back the grid from before
        // the board was opened.
        EXPECT_FALSE(again.canUndo());
        // A board of the other game is refused and leaves the model as it was.
        Model other(std::string(game) == "paint" ? "block" : "paint");
        EXPECT_FALSE(other.open(m.text(), error));
        // Compared with a fresh model of the same game, which shows that the refused text left
        // nothing behind.
        EXPECT_EQ(rows(other), rows(Model(other.game())));
    }
}

}  // namespace
