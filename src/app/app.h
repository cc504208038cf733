#pragma once
// The program: command-line options, wiring of backends, the headless driver.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "boards/board_to_play.h"
#include "runtime/scene.h"

namespace tumble {

class JsonSceneLoader;

struct AppOptions {
    bool headless = false;
    std::string game = "block";
    std::string scene;       // empty: the game's scene at index 0
    std::string store;       // empty: headless keeps progress in memory, the window uses the default file
    std::string input;       // scripted input file
    long long frames = -1;   // headless: -1 runs 600 frames unless the input quits first
    double dt = 1.0 / 60.0;  // headless frame step, seconds
    std::string data;        // folder holding scenes/, levels/ and assets/
    std::string screenshot;  // windowed: write a PNG of the last frame and exit
    std::string size;        // windowed: "WxH" window size in pixels; empty: the remembered or default size
    std::string date;        // the daily boards' day, "YYYY-MM-DD"; empty: today (UTC), or 2027-01-01 headless
    std::string board;       // --board: a share code to play at once (its game and scene follow from it)
    BoardToPlay boardToPlay;  // what `board` stands for, once readBoardOption has read it
};

// --board CODE: the board the code stands for becomes the run's board to
// play, and its game's board scene the first scene. Returns kExitOk (also
// without --board), or kExitBadInput after one line on `err`: a bad code,
// or --game or --scene beside it.
int readBoardOption(AppOptions& options, std::ostream& err);

// The most frames --frames runs: 46 hours of play at 60 frames a second.
constexpr long long kMaxFrames = 10'000'000;

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;

// Every component type of the engine and the game, and the scene expanders.
void registerAllTypes(TypeRegistry& registry);
void registerExpanders(JsonSceneLoader& loader);

// The folder with scenes/games.json: `given`, else $TUMBLE_DATA, else next to
// or above the executable, else the working directory.
std::filesystem::path findDataDir(const std::string& given, const char* argv0);

// The game a run without --game starts: the first screen, where the data has
// one; a scene name alone belongs to the rolling-block game's list.
std::string firstGame(const std::filesystem::path& dataDir, const std::string& scene);

// Lets tests add fixture types and expanders to a run.
using Extension = std::function<void(TypeRegistry&, JsonSceneLoader&)>;

// Runs headless, writing the trace to `out` and errors to `err`.
int runHeadless(const AppOptions& options, const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err,
                const Extension& extend = {});

// The trace on a stream: `FRAME KIND TEXT` a line.
class StreamTrace : public TraceSink {
public:
    explicit StreamTrace(std::ostream& out) : out_(out) {}
    void event(std::int64_t frame, std::string_view kind, std::string_view text) override;

private:
    std::ostream& out_;
};

}  // namespace tumble

namespace tumble {
// Runs in a window (platform/ front end); returns the exit status. With
// --input or --screenshot the trace also goes to standard output and frames
// step by options.dt, so such runs repeat.
int runWindowed(const AppOptions& options, const std::filesystem::path& dataDir, const Extension& extend = {});
}  // namespace tumble
