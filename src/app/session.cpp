/*
 * Checks the options of a run and assembles its session. Control goes from readBoardOption, which
 * turns a share code into a game, a scene and a board in the options, to openSession, which
 * registers types, builds the loader and backends, creates the scene and loads its first scene.
 * Errors become one line on `err` and an exit code.
 */
#include "app/session.h"

#include <ctime>
#include <ostream>

#include "puzzles/daily.h"
#include "runtime/text.h"
#include "shell/board_play.h"
#include "shell/screens_extra.h"
#include "shell/settings.h"

namespace tumble {

int readRunInput(const AppOptions& options, std::vector<ScriptEvent>& events, std::ostream& err) {
    std::string error;
    if (!options.input.empty() && !readInputScript(options.input, events, error)) {
        err << "tumble: " << oneLine(error) << '\n';
        return kExitBadInput;
    }
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(options.dt > 0)) {
        err << "tumble: --dt must be a positive number of seconds\n";
        return kExitBadInput;
    }
    // The parsed day is dropped; openSession parses the text again into the session.
    if (int day = 0; !options.date.empty() && !daily::parseDate(options.date, day)) {
        err << "tumble: --date takes a day as YYYY-MM-DD, from 2000-01-01 on, not \"" << oneLine(options.date) << "\"\n";
        return kExitBadInput;
    }
    return kExitOk;
}

int readBoardOption(AppOptions& options, std::ostream& err) {
    if (options.board.empty()) return kExitOk;
    std::string error;
    // The first fault found wins. The game is compared only after the code has decoded, because
    // the board's game is known only then.
    if (!options.scene.empty()) error = "--board plays its board in its own scene; leave out --scene";
    else if (!play::boardFromCode(options.board, options.boardToPlay, error)) error = oneLine(error);
    else if (!options.game.empty() && options.game != options.boardToPlay.game)
        error = "--board holds a " + options.boardToPlay.game + " board, not one of --game " + options.game;
    if (!error.empty()) {
        err << "tumble: " << error << '\n';
        return kExitBadInput;
    }
    options.game = options.boardToPlay.game;
    options.scene = play::boardScene(options.game);
    return kExitOk;
}

int openSession(const AppOptions& options, const std::filesystem::path& dataDir, TraceSink* trace, std::ostream& err,
                Session& session, const Extension& extend) {
    registerAllTypes(session.registry);
    session.loader = std::make_unique<JsonSceneLoader>(dataDir, session.registry);
    registerExpanders(*session.loader);
    // Runs after the built-in registrations and before any scene is loaded, so added types are
    // known to the first scene.
    if (extend) extend(session.registry, *session.loader);

    GameManifest manifest;
    std::string error;
    if (!loadManifest(dataDir, options.game, manifest, error)) {
        err << "tumble: " << oneLine(error) << '\n';
        return kExitBadInput;
    }
    if (!makeServices(options, dataDir, session.backends, err)) return kExitFailure;
    session.scene = std::make_unique<Scene>(session.backends.view(trace));
    session.scene->setGame(manifest, session.loader.get());
    session.catalog = std::make_unique<FileGameCatalog>(dataDir);
    session.scene->setCatalog(session.catalog.get());
    session.scene->setLooks(&session.registry.looks());
    // The daily boards' day: the one asked for, else a fixed day headless
    // (traces stay the same from day to day), else today's UTC date.
    int& day = session.scene->session<daily::Today>().day;
    // A successful parse writes the day through the reference, straight into the session; the
    // fallback runs only when no date was given or it does not parse.
    if (options.date.empty() || !daily::parseDate(options.date, day))
        day = options.headless ? daily::kHeadlessDay : daily::dayOf(std::time(nullptr));
    play::applyStoredSettings(*session.scene);
    // Has to precede loadNow: the board-level expander reads this session value while the scene
    // loads.
    if (!options.boardToPlay.text.empty()) session.scene->session<BoardToPlay>() = options.boardToPlay;
    std::string first = options.scene.empty() ? manifest.scenes.front() : options.scene;
    if (!session.scene->loadNow(first, error)) {
        err << "tumble: " << oneLine(error) << '\n';
        return kExitBadInput;
    }
    // Hooked up last, so store notices reach the log of a scene that has loaded.
    session.backends.reportTo(*session.scene);
    return kExitOk;
}

}  // namespace tumble
