// The soak: many frames of random play through every screen of every game,
// with random keys, swipes, touches and button presses, mixed with shortest
// solutions replayed from the level selection. The game must never stop,
// log no fault, and hold no more objects, routines or memory as it goes.
//
//   TUMBLE_SOAK_FRAMES=N     frames in all (default 200000, split over the games)
//   TUMBLE_SOAK_SEED=N       the random seed (default fixed); "random" draws one
//   TUMBLE_SOAK_GAMES=a,b    only these games (default every game of the manifest)
//
// It prints the resident memory after 1000, 10000 and 100000 frames of each
// game, then every 100000 ("soak GAME: N frames, rss K KB"); scripts/soak
// runs it long.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/session.h"
#include "puzzles/board_check.h"
#include "boards/board_file.h"
#include "boards/paint_board.h"
#include "puzzles/paint_solver.h"
#include "runtime/widgets.h"
#include "puzzles/solver.h"
#include "support/scene_world.h"
#include "support/temp_path.h"
#include "support/sanitized.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

const std::filesystem::path& kRoot = testsupport::kRepoRoot;
constexpr std::size_t kObjectSlack = 10;

// Log lines that only a fault (of the engine or of a scene) writes.
const char* const kFaults[] = {
    "is not in this game's scene list", "scene load failed", "routine not started", "invoke: ",
    "has operation", "tween: unknown", "tween completion: no operation", "tween dropped", "has no exit tile",
    "is not named by a level number", "no active AdditionalFeatures", "has no direction child",
    "names no level", "no level button is selected",
};

struct FaultTrace : TraceSink {
    std::vector<std::string> faults;
    std::map<std::string, int> seen;  // "scene NAME", "sound complete", ... and how often
    void event(std::int64_t frame, std::string_view kind, std::string_view text) override {
        if (kind == "scene" || kind == "sound" || kind == "ad" || kind == "link")
            ++seen[std::string(kind) + " " + std::string(text)];
        if (kind != "log") return;
        for (const char* f : kFaults)
            if (text.find(f) != std::string_view::npos && faults.size() < 20)
                faults.push_back(std::to_string(frame) + " " + std::string(text));
    }
};

long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

using testsupport::sanitized;

class Player {
public:
    Player(Session& session, std::mt19937& random, std::string game)
        : scene_(*session.scene), random_(random), game_(std::move(game)) {}

    void frame() {
        testsupport::stepFrame(scene_, input_);
        if (++frames_ == nextReport_) {
            reportMemory();
            nextReport_ += nextReport_ < 100000 ? nextReport_ * 9 : 100000;
        }
    }
    void reportMemory() {
        if (frames_ == reported_) return;
        reported_ = frames_;
        std::printf("soak %s: %lld frames, rss %ld KB\n", game_.c_str(), frames_, residentKb());
        std::fflush(stdout);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    long long played() const { return frames_; }

    // One frame of random input.
    void randomFrame() {
        static constexpr Key keys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::W, Key::A,
                                       Key::S,  Key::D,    Key::Space, Key::Escape, Key::R};
        int roll = pick(1000);
        if (roll < 40) {
            input_.pressKey(keys[pick(std::size(keys))]);
        } else if (roll < 90) {
            for (Key k : keys) input_.releaseKey(k);
        } else if (roll < 105) {
            pressRandomButton();
        } else if (roll < 125 && !swiping_) {
            swiping_ = true;
            Vec2 at{float(pick(1080)), float(pick(1920))};
            input_.pointerHeld = input_.pointerWentDown = true;
            input_.pointerPosition = at;
            input_.touches.push_back({touchId_, TouchPhase::Began, at});
        } else if (swiping_ && roll < 400) {
            input_.pointerPosition.x += float(pick(121)) - 60;
            input_.pointerPosition.y += float(pick(121)) - 60;
            for (Touch& t : input_.touches)
                if (t.id == touchId_) {
                    t.phase = TouchPhase::Moved;
                    t.position = input_.pointerPosition;
                }
        } else if (swiping_ && roll < 460) {
            swiping_ = false;
            input_.pointerHeld = false;
            input_.pointerWentUp = true;
            for (Touch& t : input_.touches)
                if (t.id == touchId_) t.phase = pick(4) ? TouchPhase::Ended : TouchPhase::Canceled;
            ++touchId_;
        }
        frame();
    }

    // Every key and the pointer let go, a game the random play paused
    // resumed (as its panel's Resume does), a few frames to settle.
    void calm() {
        input_ = FrameInput{};
        swiping_ = false;
        scene_.setPaused(false);
        frames(3);
    }

    bool press(const std::string& path) {
        GameObject* o = scene_.find(path);
        bool pressed = o && scene_.press(*o);
        frames(3);
        return pressed;
    }

    void key(Key k, int wait) {
        input_.pressKey(k);
        frames(2);
        input_.releaseKey(k);
        frames(wait);
    }

    Scene& scene() { return scene_; }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    void pressRandomButton() {
        std::vector<GameObject*> buttons;
        // Quitting is the player's own end of the run, not the game stopping.
        for (GameObject* o : scene_.allObjects())
            if (auto* b = o->getComponent<Button>();
                b && b->isActiveAndEnabled() && b->interactable && b->operation != "Quit")
                buttons.push_back(o);
        if (!buttons.empty()) scene_.press(*buttons[pick(buttons.size())]);
    }

    Scene& scene_;
    std::mt19937& random_;
    FrameInput input_;
    bool swiping_ = false;
    int touchId_ = 0;
    long long frames_ = 0;
    std::string game_;
    long long nextReport_ = 1000, reported_ = 0;
};

// To a scene of a game by the way a player takes: back to the hub with
// Escape, then the game's button there. False when it is not reached.
bool goTo(Player& p, const std::string& scene, const std::string& game) {
    for (int tries = 0; tries < 6 && p.scene().name() != scene; ++tries) {
        if (p.scene().name() == "hub")
            p.press("Canvas/Hub/" + game);
        else
            p.key(Key::Escape, 5);
        p.frames(2);
    }
    return p.scene().name() == scene;
}

// From wherever the block game is, into level `n` and its shortest solution;
// true when the level-complete panel shows after it. (Its sound is no sign:
// the random play may have turned sound off.)
bool replayBlockLevel(Player& p, int n) {
    p.calm();
    if (!goTo(p, "block", "block")) return false;
    for (const char* back : {"Canvas/LevelComplete/Levels", "Canvas/InGame/Levels", "Canvas/Menu/Play"})
        if (p.press(back)) break;
    if (!p.press("Canvas/LevelSelection/" + std::to_string(n))) return false;
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", n);
    board::Board b;
    std::string error;
    if (!board::readBoardFile(kRoot / "levels" / "block" / name, name, b, error)) return false;
    solver::Solution sol = solver::solve(b);
    for (std::size_t i = 0; i < sol.moves.size(); ++i) {
        int wait = 10;
        for (solver::Effect e : sol.effects[i]) wait += e == solver::Effect::DropThrough ? 185 : 65;
        static constexpr Key keys[] = {Key::Up, Key::Down, Key::Right, Key::Left};
        p.key(keys[static_cast<int>(sol.moves[i])], wait);
    }
    p.frames(60);
    GameObject* complete = p.scene().find("Canvas/LevelComplete");
    return complete && complete->activeInHierarchy();
}

// In a paint level scene, its shortest solution by W A S D.
void replayPaintLevel(Player& p) {
    p.calm();
    if (p.scene().name().rfind("Level", 0) != 0) {
        if (!goTo(p, "Menu", "paint")) return;
        p.press("Canvas/Play");
    }
    const std::string scene = p.scene().name();
    if (scene.rfind("Level", 0) != 0) return;
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", std::atoi(scene.c_str() + 5));
    paint::Board b;
    std::string error;
    if (!paint::readBoardFile(kRoot / "levels" / "paint" / name, name, b, error)) return;
    for (paintsolver::Move m : paintsolver::solve(b).moves) {
        static constexpr Key keys[] = {Key::W, Key::A, Key::S, Key::D};
        p.key(keys[static_cast<int>(m)], 40);
    }
    p.frames(90);
}

std::vector<std::string> games() {
    std::ifstream in(kRoot / "scenes" / "games.json");
    std::stringstream text;
    text << in.rdbuf();
    const char* only = std::getenv("TUMBLE_SOAK_GAMES");
    std::vector<std::string> out;
    for (const char* g : {"block", "paint", "classic"})
        if (text.str().find(std::string("\"") + g + "\"") != std::string::npos &&
            (!only || ("," + std::string(only) + ",").find(std::string(",") + g + ",") != std::string::npos))
            out.push_back(g);
    return out;
}

TEST(Soak, RandomPlayAndReplaysThroughEveryScreenOfEveryGame) {
    const char* framesText = std::getenv("TUMBLE_SOAK_FRAMES");
    const long long total = framesText ? std::atoll(framesText) : 200000;
    const char* seedText = std::getenv("TUMBLE_SOAK_SEED");
    const unsigned seed = !seedText ? 20261224u
                          : std::string(seedText) == "random" ? std::random_device{}()
                                                               : unsigned(std::strtoul(seedText, nullptr, 10));
    std::printf("soak: seed %u, %lld frames\n", seed, total);
    std::mt19937 random(seed);
    const auto list = games();
    ASSERT_FALSE(list.empty());
    const int blockLevels = static_cast<int>(check::boardFiles(kRoot / "levels" / "block").size());

    for (const std::string& game : list) {
        SCOPED_TRACE(game + ", seed " + std::to_string(seed));
        auto storeFile = testsupport::uniqueTempPath("tumble-soak-" + game, ".sqlite");
        FaultTrace trace;
        Session session;
        AppOptions options;
        options.headless = true;
        options.game = game;
        options.store = storeFile.string();
        std::ostringstream err;
        ASSERT_EQ(openSession(options, kRoot, &trace, err, session), kExitOk) << err.str();
        // Every block level open, so the replays can enter any of them.
        for (int n = 1; n <= blockLevels; ++n) session.backends.store->setString(std::to_string(n), "1");

        Player p(session, random, game);
        const long long frames = total / static_cast<long long>(list.size());
        std::map<std::string, std::size_t> objectsAt;  // objects at the first visit of each scene
        std::size_t routinesAtStart = 0;
        int blockFinished = 0;  // replays that reached the level-complete panel
        long rssEarly = 0;
        while (p.played() < frames) {
            for (int i = 0; i < 3000 && p.played() < frames; ++i) p.randomFrame();
            if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
                if (game == "block")
                    blockFinished += replayBlockLevel(p, std::uniform_int_distribution<int>(1, blockLevels)(random));
                if (game == "paint") replayPaintLevel(p);
            }
            // Flat: no scene holds more objects, and routines do not pile up.
            // (Objects kept across loads are left out: each load of the block
            // scene keeps its AdManager, which lives across loads by design.)
            std::size_t objects = 0;
            for (GameObject* o : p.scene().allObjects()) objects += !o->keptAcrossLoads();
            // A few come and go with play (a demonstration cube's effects);
            // a leak grows with every visit.
            auto [at, fresh] = objectsAt.emplace(p.scene().name(), objects);
            EXPECT_LE(objects, at->second + kObjectSlack) << "objects grew in scene " << p.scene().name()
                                                          << " by frame " << p.played();
            if (!routinesAtStart) routinesAtStart = p.scene().runningRoutines() + 1;
            EXPECT_LE(p.scene().runningRoutines(), routinesAtStart + 20) << "routines piled up";
            if (!rssEarly && p.played() > frames / 5) rssEarly = residentKb();
            if (HasFailure()) break;
        }
        p.reportMemory();
        EXPECT_TRUE(trace.faults.empty()) << trace.faults.front();
        std::string visited;
        for (const auto& [what, n] : trace.seen) visited += " " + what + " x" + std::to_string(n);
        std::printf("soak %s: %lld frames;%s\n", game.c_str(), p.played(), visited.c_str());
        // The replays reach the end of their levels.
        if (game == "block") {
            EXPECT_GT(blockFinished, 0) << "no level was finished";
        }
        if (game == "paint") {
            EXPECT_GT(trace.seen["ad interstitial"], 0) << "no level was finished";
        }
        EXPECT_EQ(err.str(), "");
        // The sanitizers keep freed memory in quarantine; they check leaks at exit instead.
        if (!sanitized() && rssEarly) {
            EXPECT_LE(residentKb(), rssEarly + 32 * 1024) << "memory grew";
        }
        std::filesystem::remove(storeFile);
        for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(storeFile.string() + side);
    }
}

}  // namespace
