// tumble: the game and its developer tools.
//   tumble [--headless] [--game block|paint|classic] [--scene NAME] [--store FILE]
//          [--input FILE] [--frames N] [--dt SECONDS] [--data DIR] [--screenshot FILE]

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "app/app.h"
#include "app/subcommands.h"
#include "platform/json_scene_loader.h"

int main(int argc, char** argv) {
    using namespace tumble;
    AppOptions options;
    CLI::App cli{"tumble: a rolling-block puzzle game"};
    cli.add_flag("--headless", options.headless, "run without a window, writing the trace to standard output");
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
    addSubcommands(cli);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? kExitOk : kExitBadInput;
    }
    if (int code = 0; runSubcommand(cli, code)) return code;
    auto dataDir = findDataDir(options.data, argv[0]);
    // Without --game the first screen opens, where the data has one; a scene
    // name alone belongs to the rolling-block game's list.
    if (options.game.empty()) {
        auto games = FileGameCatalog(dataDir).games();
        bool hub = std::find(games.begin(), games.end(), "hub") != games.end();
        options.game = hub && options.scene.empty() ? "hub" : "block";
    }
    if (options.headless) return runHeadless(options, dataDir, std::cout, std::cerr);
    return runWindowed(options, dataDir);
}
