// Files a scene names inside the data folder: links that stay inside are
// followed, links that lead out are refused, and a load's remembered folders
// give the same verdict as looking every path up afresh.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/expander.h"
#include "support/temp_path.h"

using namespace tumble;
namespace fs = std::filesystem;

namespace {

TEST(DataPaths, LinksOutOfTheFolderAreRefusedWhateverWasLookedUpBefore) {
    testsupport::TempDir top("tumble-data-paths");
    ASSERT_FALSE(top.path().empty());
    const fs::path data = top.path() / "data", outside = top.path() / "outside";
    fs::create_directories(data / "levels");
    fs::create_directories(outside);
    std::ofstream(data / "levels" / "a.txt") << "a";
    std::ofstream(outside / "secret.txt") << "s";
    fs::create_symlink("a.txt", data / "levels" / "inside");             // a file link that stays in
    fs::create_symlink(outside / "secret.txt", data / "levels" / "out");  // one that leads out
    fs::create_symlink("../outside", data / "linked");                   // a folder link out
    fs::create_symlink(".", data / "levels" / "here");                   // a folder link that stays in

    const struct {
        const char* relative;
        const char* error;  // "" when it resolves
    } cases[] = {
        {"levels/a.txt", ""},
        {"levels/inside", ""},
        {"levels/out", "leads out of the data folder"},  // a link in a folder already looked up
        {"levels/here/a.txt", ""},
        {"levels/here/out", "leads out of the data folder"},
        {"linked/secret.txt", "leads out of the data folder"},
        {"linked", "leads out of the data folder"},
        {"levels/missing.txt", ""},  // resolves; reading it is what fails
        {"levels/../levels/a.txt", "climbs out with '..'"},
        {"/etc/hostname", "is not a relative path"},
        {".", ""},
    };
    DataPaths load;
    for (int round = 0; round < 2; ++round)  // the second round finds every folder remembered
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.relative) + (round ? " (again)" : ""));
            fs::path remembered, fresh;
            std::string error, freshError;
            const bool ok = load.resolve(data, c.relative, remembered, error);
            EXPECT_EQ(dataFile(data, c.relative, fresh, freshError), ok);
            EXPECT_EQ(error, freshError);
            if (*c.error) {
                EXPECT_FALSE(ok);
                EXPECT_NE(error.find(c.error), std::string::npos) << error;
            } else {
                EXPECT_TRUE(ok) << error;
                EXPECT_EQ(remembered, data / c.relative);
            }
        }
}

}  // namespace
