// The paint menu's link buttons: each shows only while the settings file
// gives it an address, and opens that address; the privacy page ships with
// the game. A placeholder address never reaches a player.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "support/scripted_run.h"
#include "support/temp_path.h"

using namespace tumble;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(TUMBLE_TEST_DIR) / ".." / "..";

// The game's data with scenes/links.json replaced (empty: as shipped).
class LinkData {
public:
    explicit LinkData(const std::string& links) {
        if (links.empty()) return;
        dir_ = testsupport::uniqueTempPath("tumble-links");
        fs::create_directories(dir_);
        fs::copy(kRoot / "scenes", dir_ / "scenes", fs::copy_options::recursive);
        fs::copy(kRoot / "levels", dir_ / "levels", fs::copy_options::recursive);
        std::ofstream(dir_ / "scenes" / "links.json") << links;
    }
    ~LinkData() {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir() const { return dir_.empty() ? kRoot : dir_; }

private:
    fs::path dir_;
};

}  // namespace

TEST(MenuLinks, EachButtonShowsWhileItHasAnAddressAndOpensIt) {
    const struct {
        const char* what;
        std::string links;
        bool rate, more;
    } cases[] = {
        {"as shipped: only the privacy page", "", false, false},
        {"both set", R"({"rateLink": "https://rate.example.org/t", "moreGamesLink": "https://games.example.org/",
                         "privacyLink": "pages/privacy.html", "boardLink": ""})", true, true},
        {"one set", R"({"rateLink": "", "moreGamesLink": "https://games.example.org/",
                        "privacyLink": "pages/privacy.html", "boardLink": ""})", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkData data(c.links);
        AppOptions options;
        options.game = "paint";
        options.frames = 10;
        std::ostringstream out, err;
        ASSERT_EQ(testsupport::runScripted(options,
                                           "2 dump\n3 click Canvas/Privacy\n4 click Canvas/RateUs\n"
                                           "5 click Canvas/MoreGames\n",
                                           data.dir(), out, err),
                  0)
            << err.str();
        json dump;
        std::vector<std::string> links;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            auto a = line.find(' ');
            if (line.compare(a + 1, 5, "dump ") == 0) dump = json::parse(line.substr(a + 6));
            if (line.compare(a + 1, 5, "link ") == 0) links.push_back(line.substr(a + 6));
        }
        auto shown = [&](const char* path) { return dump["objects"][path]["activeInHierarchy"].get<bool>(); };
        EXPECT_TRUE(shown("Canvas/Privacy"));
        EXPECT_EQ(shown("Canvas/RateUs"), c.rate);
        EXPECT_EQ(shown("Canvas/MoreGames"), c.more);
        // A hidden button cannot be pressed: only the shown ones open their link.
        std::vector<std::string> expected = {"pages/privacy.html"};
        if (c.rate) expected.push_back("https://rate.example.org/t");
        if (c.more) expected.push_back("https://games.example.org/");
        EXPECT_EQ(links, expected);
        EXPECT_EQ(out.str().find("tumble.example"), std::string::npos);
    }
    // The privacy page is a file of the game's data folder, which the desktop opens and the browser build serves.
    EXPECT_TRUE(fs::is_regular_file(kRoot / "pages" / "privacy.html"));
}
