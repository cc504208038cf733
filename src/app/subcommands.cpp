/*
 * Implements the command-line tools that solve, check, share, unshare and generate boards.
 * addSubcommands binds each tool's arguments to the variables below, CLI11 fills them while
 * parsing, and runSubcommand then picks the tool and passes them on. So the calls must come in
 * that order: add, parse, run. Results go to standard output and faults to standard error, and
 * each tool's return value becomes the exit status.
 */
#include "app/subcommands.h"

#include <CLI/CLI.hpp>
#include <bit>
#include <charconv>
#include <iostream>

#include "app/app.h"
#include "puzzles/board_check.h"
#include "puzzles/board_code.h"
#include "puzzles/generator.h"
#include "boards/board_text.h"
#include "puzzles/paint_solver.h"
#include "runtime/text.h"
#include "puzzles/solver.h"

namespace tumble {

namespace {

// These live at file scope because CLI11 keeps references to them and writes them during the
// parse, after addSubcommands has returned.
std::string solveFile;
bool solveStates = false;
bool solveHints = false;
std::string checkDir;
std::string shareFile;
std::string unshareCode;
// All three are kept as text, the seed and band included, so that runGenerate can word its own
// one-line errors.
std::string generateGame, generateSeed, generatePar;

const char* axisName(solver::Axis a) { return a == solver::Axis::Y ? "upright" : a == solver::Axis::X ? "along x" : "along z"; }

const char* effectName(solver::Effect e) {
    switch (e) {
        case solver::Effect::Reveal: return "reveal";
        case solver::Effect::Shrink: return "shrink";
        case solver::Effect::Grow: return "grow";
        case solver::Effect::DropThrough: return "drop-through";
        case solver::Effect::Slide: return "slide";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

// The block after each move, for designers placing hint marks.
void printStates(const board::Board& b, const solver::Solution& s) {
    // Replays the solution from the start. Columns print one higher than x, and rows are flipped
    // because z grows upward in the drawing: on a board 10 high, z 0 prints as row 10 and z 9 as
    // row 1.
    solver::State at = solver::startState(b);
    for (std::size_t i = 0; i < s.moves.size(); ++i) {
        solver::StepResult r = solver::step(b, at, s.moves[i]);
        at = r.next;
        // Grid columns and rows as the file draws them (row 1 at the top).
        std::cout << i + 1 << ' ' << solver::moveLetter(s.moves[i]) << ": column " << at.x + 1 << ", row "
                  << b.height - at.z << ", " << axisName(at.axis) << (at.form == solver::Form::Cube ? ", cube" : "")
                  << (r.outcome == solver::Outcome::Win ? ", in the hole" : "");
        // A move can set off several effects, or none, so they are appended to its line.
        for (solver::Effect e : r.effects) std::cout << ", " << effectName(e);
        std::cout << '\n';
    }
}

// A paint board: the swipes as W A S D letters, then their number.
int runPaintSolve(const std::string& file, const std::string& text) {
    paint::Board b;
    std::string error;
    if (!paint::parseBoard(text, file, b, error)) {
        std::cerr << oneLine(error) << '\n';
        return kExitBadInput;
    }
    paintsolver::Solution s = paintsolver::solve(b);
    // Tested before `found`, because a search that ran out of budget has not shown that the board
    // lacks a solution. The shift by 20 turns bytes into megabytes.
    if (s.tooLarge) {
        std::cerr << file << ": search too large (stopped at its " << (paintsolver::kSearchBytes >> 20)
                  << " MB budget after " << s.statesExplored << " states without a solution)\n";
        return 1;
    }
    if (!s.found) {
        std::cerr << file << ": no solution (" << s.statesExplored << " states reachable, none eats all the paint)\n";
        return 1;
    }
    std::cout << paintsolver::movesText(s.moves) << '\n' << s.moves.size() << '\n';
    if (!solveStates) return 0;
    paintsolver::State at = paintsolver::startState(b);
    for (std::size_t i = 0; i < s.moves.size(); ++i) {
        // The state is passed as both source and target, so each pass goes on from the one before.
        paintsolver::step(b, at, s.moves[i], at);
        std::cout << i + 1 << ' ' << paintsolver::moveLetter(s.moves[i]) << ':';
        for (std::size_t c = 0; c < at.cubes.size(); ++c)
            std::cout << (c ? "; " : " ") << "cube " << c + 1 << " column " << at.cubes[c].x + 1 << ", row "
                      << b.height - at.cubes[c].z;
        // The paint is a bit mask, so the number of set bits is the amount still to be eaten.
        std::cout << "; paint left " << std::popcount(at.paint) << '\n';
    }
    return 0;
}

int runSolve(const std::string& file) {
    board::Board b;
    std::string error, text;
    // The file name is given twice: once as the path to open, once as the label in messages.
    if (!board::readText(file, file, text, error)) {
        std::cerr << oneLine(error) << '\n';
        return kExitBadInput;
    }
    // The kind is settled from the text before either parser runs. Paint boards leave here, so
    // --hints has no effect on them.
    if (paint::isPaintBoard(text)) return runPaintSolve(file, text);
    if (!board::parseBoard(text, file, b, error)) {
        std::cerr << oneLine(error) << '\n';
        return kExitBadInput;
    }
    solver::Solution s = solver::solve(b);
    if (!s.found) {
        std::cerr << file << ": no solution (" << s.statesExplored << " states reachable, none wins)\n";
        return kExitFailure;
    }
    // A solution URD prints as URD, then 3 on the next line; the states and the hints follow only
    // when asked for.
    std::cout << solver::movesText(s.moves) << '\n' << s.moves.size() << '\n';
    if (solveStates) printStates(b, s);
    if (solveHints) std::cout << "hints:\n" << check::hintGridFor(b, s);
    return 0;
}

// A board file's share code, on one line.
int runShare(const std::string& file) {
    std::string error, text, out;
    if (!board::readText(file, file, text, error)) {
        std::cerr << oneLine(error) << '\n';
        return kExitBadInput;
    }
    bool ok = false;
    if (paint::isPaintBoard(text)) {
        paint::Board b;
        // The board is encoded only if it parsed, so `error` holds the message of whichever step
        // failed.
        ok = paint::parseBoard(text, file, b, error) && code::encode(b, out, error);
    } else {
        board::Board b;
        ok = board::parseBoard(text, file, b, error) && code::encode(b, out, error);
    }
    if (!ok) {
        // A message that already begins with the file name is left alone; others, such as one from
        // encoding, get it put in front, so the name is not printed twice.
        std::cerr << oneLine(error.starts_with(file) ? error : file + ": " + error) << '\n';
        return kExitBadInput;
    }
    std::cout << out << '\n';
    return kExitOk;
}

int runUnshare(const std::string& shared) {
    std::string text, error;
    code::AnyBoard board;
    // The code must yield both a text and a decoded board before anything is printed. The board
    // serves only as that check; what is printed is the text.
    if (!code::decodeText(shared, text, error) || !code::decode(shared, board, error)) {
        std::cerr << oneLine(error) << '\n';
        return kExitBadInput;
    }
    std::cout << text;
    return kExitOk;
}

// A generated board's file on standard output; every fault of the
// arguments is one line and status 2, as the game says bad input.
int runGenerate(const std::vector<std::string>& extras) {
    // Prints the fault and returns the status, so each check below can report and leave in one
    // statement.
    auto bad = [](const std::string& what) {
        std::cerr << "generate: " << oneLine(what) << '\n';
        return kExitBadInput;
    };
    // Words CLI11 did not recognise arrive here, since the subcommand allows extras.
    if (!extras.empty()) return bad("unexpected argument \"" + extras.front() + "\" (generate --game block|paint --seed N [--par A-B])");
    gen::Request request;
    if (generateGame.empty()) return bad("--game block or --game paint is needed");
    if (!gen::parseGame(generateGame, request.game))
        return bad("--game takes block or paint, not \"" + generateGame + "\"");
    if (generateSeed.empty()) return bad("--seed N is needed (a whole number from 0 to 18446744073709551615)");
    // from_chars reads as far as the digits go, so 12x stops at the x and fails the end test. A
    // sign or a leading space is refused too, and a number past 64 bits comes back as an error
    // code.
    auto [end, ec] = std::from_chars(generateSeed.data(), generateSeed.data() + generateSeed.size(), request.seed);
    if (ec != std::errc() || end != generateSeed.data() + generateSeed.size())
        return bad("--seed takes a whole number from 0 to 18446744073709551615, not \"" + generateSeed + "\"");
    // The default depends on the game, so it is set once the game is known, and a --par band then
    // replaces it.
    request.par = gen::defaultBand(request.game);
    std::string error;
    if (!generatePar.empty() && !gen::parseBand(generatePar, request.par, error)) return bad(error);
    gen::Result r = gen::generate(request);
    // Sound arguments that yield no board end with status 1, apart from the 2 for bad arguments.
    if (!r.ok) {
        std::cerr << "generate: " << r.error << '\n';
        return kExitFailure;
    }
    std::cout << r.text;
    return kExitOk;
}

}  // namespace

// The names registered here must match the strings runSubcommand asks for.
void addSubcommands(CLI::App& cli) {
    // Exit status of both: 0 ok, 1 a well-formed board without a solution
    // (or, for check, breaking a layout rule), 2 a board or folder that
    // cannot be read or parsed, as the game exits on a bad file.
    const std::string budget = std::to_string(paintsolver::kSearchBytes >> 20) + " MB";
    CLI::App* solve = cli.add_subcommand(
        "solve", "print the shortest solution of a board file, then its length (a paint board's search holds at most " +
                     budget + ": past that it stops, \"search too large\"; exit 1: no solution or search too large, "
                     "2: bad board file)");
    // Being required, a missing FILE is refused during the parse and never reaches runSolve.
    solve->add_option("FILE", solveFile, "board file (levels/block/NN.txt or levels/paint/NN.txt)")->required();
    solve->add_flag("--states", solveStates, "then print where the block (or the cubes) lie after each move");
    solve->add_flag("--hints", solveHints, "then print a hints grid whose digits trace the solution (block boards)");
    CLI::App* check =
        cli.add_subcommand("check", "check every board of a folder: well formed, laid out soundly, solvable "
                                    "within the paint solver's " + budget + " budget (exit 1: a board breaks a rule or has no "
                                    "solution, 2: a bad board file or folder)");
    check->add_option("DIR", checkDir, "folder of board files (levels/block or levels/paint)")->required();
    CLI::App* share = cli.add_subcommand("share", "print a board file's share code, a short line of text that "
                                                  "unshare turns back into the board (exit 2: bad board file)");
    share->add_option("FILE", shareFile, "board file (block or paint)")->required();
    CLI::App* unshare = cli.add_subcommand(
        "unshare", "print the board file that a share code stands for (exit 2 with one line: a bad code)");
    unshare->add_option("CODE", unshareCode, "the code that share printed")->required();
    CLI::App* generate = cli.add_subcommand(
        "generate", "print a new board that the solver proves, made from a seed: the same seed gives the same board "
                    "everywhere (exit 1: no board in the par band came of the seed, 2: bad arguments)");
    // None of these is marked required: runGenerate itself reports a missing game or seed.
    generate->add_option("--game", generateGame, "block or paint");
    generate->add_option("--seed", generateSeed, "a whole number from 0 to 18446744073709551615");
    generate->add_option("--par", generatePar, "the band of the board's par, A-B moves (default: block 15-30, paint 10-25)");
    // Keeps CLI11 from rejecting stray words itself; they are fetched with remaining() and
    // reported by runGenerate.
    generate->allow_extras();
}

// True means a tool ran and `code` is the exit status. False leaves `code` untouched, and main
// goes on to start the game.
bool runSubcommand(CLI::App& cli, int& code) {
    if (cli.got_subcommand("solve")) {
        code = runSolve(solveFile);
        return true;
    }
    if (cli.got_subcommand("check")) {
        // Same statuses as the game: a file it cannot take is bad input.
        switch (check::printReport(check::checkFolder(checkDir), std::cout, std::cerr)) {
            case check::Verdict::AllGood: code = kExitOk; break;
            case check::Verdict::BoardFails: code = kExitFailure; break;
            case check::Verdict::BadInput: code = kExitBadInput; break;
        }
        return true;
    }
    if (cli.got_subcommand("share")) {
        code = runShare(shareFile);
        return true;
    }
    if (cli.got_subcommand("generate")) {
        code = runGenerate(cli.get_subcommand("generate")->remaining());
        return true;
    }
    if (cli.got_subcommand("unshare")) {
        code = runUnshare(unshareCode);
        return true;
    }
    return false;
}

}  // namespace tumble
