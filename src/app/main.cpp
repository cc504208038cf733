// tumble: the game and its developer tools.
//   tumble [--headless] [--game block|paint|classic] [--scene NAME] [--store FILE]
//          [--input FILE] [--frames N] [--dt SECONDS] [--data DIR] [--screenshot FILE] [--size WxH]
//          [--date YYYY-MM-DD]
//          [--board CODE]

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/app.h"
#include "app/subcommands.h"

// Parses the options, then lets a subcommand take over, and only without one starts the game. Each
// stage that fails returns its own exit code at once.
int main(int argc, char** argv) {
    using namespace tumble;
    AppOptions options;
    CLI::App cli{"tumble: a rolling-block puzzle game"};
    cli.add_flag("--headless", options.headless, "run without a window, writing the trace to standard output");
    // Emptied so that a game nobody named can be told from a chosen one: readBoardOption compares
    // a named game with the board's, and firstGame is asked only while this is still empty.
    options.game = "";
    cli.add_option("--game", options.game, "start this game directly instead of the first screen")
        ->check(CLI::IsMember({"block", "paint", "classic"}));
    cli.add_option("--scene", options.scene, "start in this scene of the game's scene list");
    cli.add_option("--store", options.store, "progress store file");
    cli.add_option("--input", options.input, "scripted input file (FRAME EVENT ARGS a line)");
    cli.add_option("--frames", options.frames, "number of frames to run (0 to " + std::to_string(kMaxFrames) + "), then exit")
        ->check(CLI::Range(0LL, kMaxFrames));
    cli.add_option("--dt", options.dt, "headless frame step in seconds")->check(CLI::PositiveNumber);
    cli.add_option("--data", options.data, "folder holding scenes/, levels/ and assets/");
    cli.add_option("--screenshot", options.screenshot, "write a PNG of the last frame and exit");
    cli.add_option("--size", options.size, "window size in pixels, WIDTHxHEIGHT (default: as the window was last left)");
    cli.add_option("--date", options.date,
                   "the day whose daily boards the first screen offers, YYYY-MM-DD (default: today's UTC date; "
                   "headless runs 2027-01-01, so their traces stay the same from day to day)");
    cli.add_option("--board", options.board,
                   "play the board a share code stands for, at once, in its own game (exit 2 with one line: a bad code)");
    cli.footer(
        "Input files: one FRAME EVENT ARGS a line. Positions of pointer-* and touch-* events are window pixels\n"
        "from the BOTTOM-left corner, y counting up (as the game's input has them): a point near the top of a\n"
        "720-pixel-high window has y near 720, not near 0. Headless runs have a 1080 x 1920 screen.");
    addSubcommands(cli);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help, and exit() then prints the help and returns 0. Its various
        // nonzero codes are folded into the one status for bad input.
        int code = cli.exit(e);
        return code == 0 ? kExitOk : kExitBadInput;
    }
    // Comes before the data folder is looked for, so the subcommands work without one.
    if (int code = 0; runSubcommand(cli, code)) return code;
    // Must run before the game is defaulted below, since a share code fills in both the game and
    // the scene.
    if (int code = readBoardOption(options, std::cerr); code != kExitOk) return code;
    auto dataDir = findDataDir(options.data, argv[0]);
    if (options.game.empty()) options.game = firstGame(dataDir, options.scene);
    if (options.headless) return runHeadless(options, dataDir, std::cout, std::cerr);
    return runWindowed(options, dataDir);
}
