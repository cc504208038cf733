// The headless driver end to end: scripted input in, trace out.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/app.h"
#include "app/input_script.h"
#include "fixture.h"
#include "runtime/file_text.h"
#include "support/native_only.h"
#include "support/scripted_run.h"
#include "support/temp_path.h"

using namespace tumble;

namespace {

// Two kinds of run are checked here. runScript calls the scripted driver in this process with a
// script held in a string, and the tests then search the trace or the error text it returns. The
// native cases start the built binary through a shell and judge it by exit status and, through
// runProgram, by stderr. One test uses neither: it feeds parsed events straight into a FrameInput.
// Runs on the fixture data share kData, while each refusal case builds a data folder of its own.
const std::filesystem::path kData = std::filesystem::path(TUMBLE_TEST_DIR) / "data";

// Filled by both runScript and runProgram. From runProgram, out is always empty because stdout is
// discarded, and code can be -1.
struct RunResult {
    int code;
    std::string out, err;
};

// The callback adds the fixture types to this run's registry. The default of 10 frames lies beyond
// the last scripted event, at frame 5, so a quit there ends the run before the limit does.
RunResult runScript(const std::string& script, long long frames = 10) {
    AppOptions options;
    options.game = "fixture";
    options.frames = frames;
    std::ostringstream out, err;
    int code = testsupport::runScripted(options, script, kData, out, err,
                                        [](TypeRegistry& r, JsonSceneLoader&) { fixture::registerFixtureTypes(r); });
    return {code, out.str(), err.str()};
}

// The kind must have a space on both sides: "log" finds "2 log game pressed" but not a word that
// merely contains it. Lines come back in trace order, without their newline.
std::vector<std::string> linesWith(const std::string& text, const std::string& kind) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(" " + kind + " ") != std::string::npos) out.push_back(line);
    return out;
}

TEST(Headless, ClickPressesTheButtonAndTheTraceSaysSo) {
    RunResult run = runScript("2 click Canvas/Menu/Play\n4 dump\n5 quit\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(linesWith(run.out, "log"), (std::vector<std::string>{"2 log game pressed"}));
    EXPECT_EQ(linesWith(run.out, "scene"), (std::vector<std::string>{"0 scene main"}));
    auto dumps = linesWith(run.out, "dump");
    // Guards the index below: without exactly one dump the test stops here.
    ASSERT_EQ(dumps.size(), 1u);
    const std::string& d = dumps[0];
    // The frame number and kind take seven characters; the JSON follows. Its pieces are looked up
    // one by one, so their order and any other fields don't matter.
    EXPECT_EQ(d.substr(0, 7), "4 dump ");
    for (const char* piece : {"\"frame\":4", "\"selection\":\"Canvas/Menu/Play\"", "\"Canvas/Menu/Title\":{",
                              "\"text\":\"tumble\"", "\"operation\":\"Press\"", "\"AllKinds\":{\"created\":0}",
                              "\"activeInHierarchy\":false", "\"position\":[1,2,3]"})
        EXPECT_NE(d.find(piece), std::string::npos) << piece;
    // quit at frame 5 stops the run: nothing is traced after it.
    EXPECT_EQ(run.out.find("\n6 "), std::string::npos);
}

TEST(Headless, MalformedInputLinesNameFileAndLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"0 dump\nx key-down Up\n", ":2: expected a frame number, got 'x'"},
        {"1 jump\n", ":1: unknown event 'jump'"},
        {"1 key-down Shift\n", ":1: key-down: unknown key 'Shift'"},
        {"1 pointer-down 10\n", ":1: pointer-down: expected X and Y"},
        {"3 dump\n2 dump\n", ":2: frames must not go backwards"},
        {"1 dump now\n", ":1: dump: unexpected 'now'"},
        {"1 click Nowhere/At/All\n", ":1: click: no object at 'Nowhere/At/All'"},
        {"1 text\n", ":1: text: expected the text to type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult run = runScript(c.script);
        EXPECT_EQ(run.code, kExitBadInput);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(Headless, InputScriptsLatchPerFrameEdges) {
    std::vector<ScriptEvent> events;
    std::string error;
    // The comment and the blank line must parse without error. Four events result, with the touch
    // last, which the use of events.back() further down relies on.
    ASSERT_TRUE(parseInputScript("# comment\n\n0 key-down Up\n0 pointer-down 5 6\n0 text Zig  zag \n1 touch-begin 3 1 2\n",
                                 "in", events, error));
    FrameInput input;
    // Only frame 0's three events are applied; the touch waits for the next frame's input.
    for (auto& e : events)
        if (e.frame == 0) applyInputEvent(e, input);
    EXPECT_TRUE(input.key(Key::Up));
    EXPECT_TRUE(input.keyDown(Key::Up));
    EXPECT_TRUE(input.pointerWentDown);
    EXPECT_EQ(input.typed, "Zig  zag ");  // as typed, spaces and all
    // Carrying over keeps what is held, here the key and the pointer, and drops what belongs to
    // one frame: the typed text and both down edges.
    FrameInput next = input.carriedOver();
    EXPECT_EQ(next.typed, "");
    EXPECT_TRUE(next.key(Key::Up));
    EXPECT_FALSE(next.keyDown(Key::Up));
    EXPECT_FALSE(next.pointerWentDown);
    EXPECT_TRUE(next.pointerHeld);
    applyInputEvent(events.back(), next);
    ASSERT_EQ(next.touches.size(), 1u);
    EXPECT_EQ(next.touches[0].phase, TouchPhase::Began);
    // No event touches the finger in this frame, so carrying over alone turns Began into
    // Stationary.
    FrameInput third = next.carriedOver();
    EXPECT_EQ(third.touches[0].phase, TouchPhase::Stationary);
}

NATIVE_TEST(Headless, TheProgramRejectsAnUnknownSceneWithStatus2, "starts the program") {
    // 2>&1 ends up ahead of the later >/dev/null, and the shell applies them left to right: errors
    // still reach the test's stdout while the program's own stdout is dropped.
    std::string cmd = std::string(TUMBLE_BINARY) + " --headless --data " + kData.string() +
                      " --scene nowhere --frames 1 2>&1";
    // The shipped binary knows only the shipped games; the fixture data has none of them.
    int status = std::system((cmd + " >/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), kExitBadInput);
}

// Runs the program with `args` (stdin closed); a run that hangs is stopped
// and fails its case with timeout's status 124.
RunResult runProgram(const std::string& args) {
    // std::system returns only a status, so stderr goes through a temporary file, which is read
    // before it is removed.
    const auto errFile = testsupport::uniqueTempPath("tumble-program-err", ".txt");
    // The binary and the error file are quoted here, but args goes in as it is: callers must quote
    // their own paths.
    std::string cmd = "timeout 120 '" + std::string(TUMBLE_BINARY) + "' " + args + " </dev/null >/dev/null 2>'" +
                      errFile.string() + "'";
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    std::filesystem::remove(errFile);
    // -1 marks a shell that did not exit normally; it can't equal a real exit status, which is 0
    // to 255.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", err.str()};
}

// A file the program reads (an input script, the manifest, a scene, a board)
// that is a pipe, a device or far too large is refused at once: one line
// naming the file, status 2. Before, a pipe hung the program and /dev/zero
// grew it until it aborted.
NATIVE_TEST(Headless, TheProgramRefusesFilesItCannotReadWhole, "starts the program") {
    namespace fs = std::filesystem;
    using Make = std::function<void(const fs::path&)>;
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever.
    const Make pipe = [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); };
    // Reading /dev/zero never reaches an end. The expected message says "a character device", so
    // the check has to look through the link.
    const Make zero = [](const fs::path& at) { fs::create_symlink("/dev/zero", at); };
    const Make folder = [](const fs::path& at) { fs::create_directory(at); };
    // The limit is captured by value because the returned function outlives this call. One byte
    // over is the smallest size that must be refused.
    auto past = [](std::size_t limit) -> Make {
        return [limit](const fs::path& at) {
            // The temporary stream closes at the end of this statement, so the file exists, as
            // resize_file requires, and no write is pending.
            std::ofstream(at) << "x";
            fs::resize_file(at, limit + 1);  // sparse: no disk, no time
        };
    };
    // A board is reported by the scene file and object that ask for it, with its path as the scene
    // writes it, not by its full path.
    const char* const board = "scenes/Level1.json: object 'Board': levels/b.txt";
    struct Case {
        const char* file;  // in the data folder; in.txt is given as --input
        Make make;         // none: the file is missing
        const char* named;  // how the message names it; none: by its whole path
        const char* why;
    } cases[] = {
        {"in.txt", pipe, nullptr, "input file is not a regular file (a named pipe)"},
        {"in.txt", zero, nullptr, "input file is not a regular file (a character device)"},
        {"in.txt", folder, nullptr, "input file is not a regular file (a folder)"},
        {"in.txt", past(kInputFileLimit), nullptr, "input file is larger than 256 MiB"},
        {"in.txt", nullptr, nullptr, "input file cannot be read"},
        {"scenes/games.json", pipe, nullptr, "is not a regular file (a named pipe)"},
        {"scenes/Level1.json", zero, nullptr, "is not a regular file (a character device)"},
        {"scenes/Level1.json", past(kSceneFileLimit), nullptr, "is larger than 64 MiB"},
        {"levels/b.txt", pipe, board, "is not a regular file (a named pipe)"},
        {"levels/b.txt", past(kBoardFileLimit), board, "is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.why);
        // A fresh folder for each case keeps one case's pipe or oversized file out of the next.
        testsupport::TempDir data("tumble-refuse");
        ASSERT_FALSE(data.path().empty());
        fs::create_directories(data.path() / "scenes");
        fs::create_directories(data.path() / "levels");
        // All three data files are first written as small regular files, then only the one under
        // test is replaced, so the refusal can be traced to it.
        std::ofstream(data.path() / "scenes" / "games.json") << R"({"paint": ["Level1"]})";
        std::ofstream(data.path() / "scenes" / "Level1.json")
            << R"({"objects": [{"name": "Board", "expand": {"kind": "paint", "file": "levels/b.txt"}}]})";
        std::ofstream(data.path() / "levels" / "b.txt") << "paint:\n1o\n";
        const fs::path file = data.path() / c.file;
        // Clears the way, since mkfifo and the link can't be made over an existing file. For
        // in.txt there is nothing to remove, which is no error.
        fs::remove(file);
        // An empty Make is false, so that case leaves the file missing.
        if (c.make) c.make(file);
        // --input is passed only when the input script is the file under test; the other cases run
        // without one.
        const bool input = std::string(c.file) == "in.txt";
        RunResult run = runProgram("--headless --game paint --frames 5 --data '" + data.path().string() + "'" +
                                   (input ? " --input '" + file.string() + "'" : ""));
        EXPECT_EQ(run.code, kExitBadInput);
        // Compares the whole of stderr, so any extra line fails too. A missing script gives
        // "tumble: ", the full path of in.txt, then ": input file cannot be read" and a newline.
        EXPECT_EQ(run.err, "tumble: " + (c.named ? std::string(c.named) : file.string()) + ": " + c.why + "\n");
    }
}

}  // namespace
