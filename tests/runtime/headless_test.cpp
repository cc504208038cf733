// The headless driver end to end: scripted input in, trace out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/input_script.h"
#include "fixture.h"
#include "support/native_only.h"
#include "support/scripted_run.h"

using namespace tumble;

namespace {

const std::filesystem::path kData = std::filesystem::path(TUMBLE_TEST_DIR) / "data";

struct RunResult {
    int code;
    std::string out, err;
};

RunResult runScript(const std::string& script, long long frames = 10) {
    AppOptions options;
    options.game = "fixture";
    options.frames = frames;
    std::ostringstream out, err;
    int code = testsupport::runScripted(options, script, kData, out, err,
                                        [](TypeRegistry& r, JsonSceneLoader&) { fixture::registerFixtureTypes(r); });
    return {code, out.str(), err.str()};
}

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
    ASSERT_EQ(dumps.size(), 1u);
    const std::string& d = dumps[0];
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
    ASSERT_TRUE(parseInputScript("# comment\n\n0 key-down Up\n0 pointer-down 5 6\n1 touch-begin 3 1 2\n", "in",
                                 events, error));
    FrameInput input;
    for (auto& e : events)
        if (e.frame == 0) applyInputEvent(e, input);
    EXPECT_TRUE(input.key(Key::Up));
    EXPECT_TRUE(input.keyDown(Key::Up));
    EXPECT_TRUE(input.pointerWentDown);
    FrameInput next = input.carriedOver();
    EXPECT_TRUE(next.key(Key::Up));
    EXPECT_FALSE(next.keyDown(Key::Up));
    EXPECT_FALSE(next.pointerWentDown);
    EXPECT_TRUE(next.pointerHeld);
    applyInputEvent(events.back(), next);
    ASSERT_EQ(next.touches.size(), 1u);
    EXPECT_EQ(next.touches[0].phase, TouchPhase::Began);
    FrameInput third = next.carriedOver();
    EXPECT_EQ(third.touches[0].phase, TouchPhase::Stationary);
}

NATIVE_TEST(Headless, TheProgramRejectsAnUnknownSceneWithStatus2, "starts the program") {
    std::string cmd = std::string(TUMBLE_BINARY) + " --headless --data " + kData.string() +
                      " --scene nowhere --frames 1 2>&1";
    // The shipped binary knows only the shipped games; the fixture data has none of them.
    int status = std::system((cmd + " >/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), kExitBadInput);
}

}  // namespace
