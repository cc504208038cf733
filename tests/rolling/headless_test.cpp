// The screen flow wired from a scene file and driven by the headless
// driver's clicks: the names in the scene reach the right fields and buttons.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/app.h"
#include "support/scripted_run.h"

using namespace tumble;

namespace {

const std::filesystem::path kData = std::filesystem::path(TUMBLE_TEST_DIR) / "data";

// Runs the script headlessly on the block game and returns the output lines containing " dump ",
// in the order written, so index 0 is the script's first dump. The run's error text replaces
// whatever err held, letting the caller print it with its own failures.
std::vector<std::string> dumps(const std::string& script, std::string& err) {
    AppOptions options;
    options.game = "block";
    std::ostringstream out, errors;
    int code = testsupport::runScripted(options, script, kData, out, errors);
    err = errors.str();
    // A bad exit code is recorded, but the lines found so far are still returned.
    EXPECT_EQ(code, kExitOk) << err;
    std::vector<std::string> found;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        if (line.find(" dump ") != std::string::npos) found.push_back(line);
    return found;
}

TEST(HeadlessScreens, PlayThenALevelButtonThenTheHint) {
    std::string err;
    // The two dumps bracket the hint click: d[0] shows the level just entered, d[1] the state
    // after the click.
    auto d = dumps("3 click Canvas/Menu/Play\n5 click Canvas/LevelSelection/1\n6 dump\n"
                   "7 click Canvas/InGame/Hint\n8 dump\n9 quit\n",
                   err);
    // Stops here on a wrong count, since d[0] and d[1] are indexed below.
    ASSERT_EQ(d.size(), 2u) << err;
    for (const char* piece : {"\"text\":\"Level - 1\"", "\"1\":\"1\"", "\"winning\":false", "\"playedLvl\":0",
                              "\"tempStr\":\"1\""})
        EXPECT_NE(d[0].find(piece), std::string::npos) << piece << "\n" << d[0];
    // The block stands 1 above level 1's start marker (1, 0, 2).
    EXPECT_NE(d[0].find("\"Block\":{"), std::string::npos);
    EXPECT_NE(d[0].find("\"position\":[1,1,2]"), std::string::npos) << d[0];
    // Matched as raw dump text, so key order and spacing count too.
    const std::string hidden = "\"1/Hint\":{\"tag\":\"Untagged\",\"activeSelf\":false";
    const std::string shown = "\"1/Hint\":{\"tag\":\"Untagged\",\"activeSelf\":true";
    EXPECT_NE(d[0].find(hidden), std::string::npos) << d[0];
    EXPECT_NE(d[1].find(shown), std::string::npos) << d[1];
    EXPECT_NE(d[1].find("\"type\":\"Button\",\"enabled\":false"), std::string::npos);
}

}  // namespace
