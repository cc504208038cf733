// The link opener with a fake `xdg-open` on PATH, the desktop advert
// backend, and which backends a run gets.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/service_set.h"
#include "platform/logging_adverts.h"
#include "platform/sqlite_store.h"
#include "platform/xdg_link_opener.h"
#include "runtime/memory_store.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"
#include "support/recording_trace.h"
#include "support/temp_path.h"

using namespace tumble;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, since that call may change or free the text
        // getenv points at. The comma puts both assignments under the one if.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    // had_ tells a variable that was unset from one that was set to an empty string: the first is
    // unset again, the second gets its empty value back.
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Kept as a bare pointer, so the name must outlive the object; the tests pass string literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class TempDir : public ::testing::Test {
protected:
    // temp_ must stay declared above dir, because members are initialised in that order and dir
    // reads temp_.path().
    testsupport::TempDir temp_{"tumble-services"};
    fs::path dir = temp_.path();
    // An empty path would turn dir / "bin" into a relative path. The fatal assertion makes gtest
    // skip the test body.
    void SetUp() override { ASSERT_FALSE(dir.empty()); }
};

// A fake opener first on PATH: each run writes its argument count and
// arguments, NUL-separated, to a file of its own.
class Links : public TempDir {
protected:
    std::ostringstream err;

    void SetUp() override {
        TempDir::SetUp();
        fs::create_directory(dir / "bin");
        fs::create_directory(dir / "records");
        fs::path script = dir / "bin" / "xdg-open";
        // The stream is a temporary, so the script is closed before chmod and before any test runs
        // it. In the script, $$ is the shell's process id, which gives each run its own file name.
        // printf repeats its format for every argument, so one link is stored as the count 1, a
        // NUL, the link, a NUL. Writing to a .part name and renaming means the final name appears
        // only with complete contents.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "out=\"$TUMBLE_LINK_RECORDS/$$\"\n"
                                 "printf '%s\\0' \"$#\" \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
        ::chmod(script.c_str(), 0755);
    }

    // The argument lists of every run of the fake, in no particular order.
    std::vector<std::vector<std::string>> records() const {
        std::vector<std::vector<std::string>> out;
        for (auto& entry : fs::directory_iterator(dir / "records")) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<std::string> fields;
            // NUL cannot occur inside an argument, so links with newlines or quotes come back
            // whole. After the last NUL nothing is left to read and getline fails, so no empty
            // field is added at the end.
            for (std::string field; std::getline(in, field, '\0');) fields.push_back(field);
            out.push_back(fields);
        }
        return out;
    }
};

TEST_F(Links, TheLinkReachesTheOpenerAsItsOneArgumentWithNoShellBetween) {
    // The old PATH stays behind the fake's folder because the script itself needs mv from it.
    ScopedEnv path("PATH", (dir / "bin").string() + ":" + std::getenv("PATH"));
    ScopedEnv recordsDir("TUMBLE_LINK_RECORDS", (dir / "records").string());
    // No link may cause this file to exist. Several of the links below would create it if a shell
    // expanded them; ${IFS} takes the place of a space, which the opener refuses in a link.
    const std::string pwned = (dir / "pwned").string();
    const std::vector<std::string> links = {
        "https://example.com/levels?a=1&b=2",
        "https://example.com/;touch${IFS}" + pwned,
        "https://example.com/$(touch${IFS}" + pwned + ")",
        "http://example.com/`touch${IFS}" + pwned + "`",
        "https://example.com/'quoted'\"twice\"|tee>" + pwned,
        "mailto:someone@example.com?subject=it's%20%22fun%22",
        "HTTPS://EXAMPLE.COM/%20spaces%20encoded",
    };
    for (const std::string& link : links) {
        XdgLinkOpener opener(err);
        opener.open(link);
        opener.waitForChildren();
        EXPECT_EQ(opener.running(), 0u);
        auto runs = records();
        ASSERT_EQ(runs.size(), 1u) << link << "\n" << err.str();
        EXPECT_EQ(runs[0], (std::vector<std::string>{"1", link}));
        fs::remove(fs::directory_iterator(dir / "records")->path());
    }
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_EQ(err.str(), "");
    // Every opener was reaped: this process has no child left, zombie or not.
    errno = 0;
    // With WNOHANG a child still running would give 0 and a zombie its process id. Only -1 with
    // ECHILD says that there are none.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(Links, OnlyWebAndMailLinksAreOpened) {
    ScopedEnv path("PATH", (dir / "bin").string() + ":" + std::getenv("PATH"));
    ScopedEnv recordsDir("TUMBLE_LINK_RECORDS", (dir / "records").string());
    XdgLinkOpener opener(err);
    // Besides foreign schemes these cover white space inside a good address, an option-like word,
    // a scheme with nothing after it, and page paths that climb out, start at the root or lack a
    // name.
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "JavaScript:alert(1)", "data:text/html,<b>x</b>",
        "ftp://example.com/", "https://example.com/with space", "https://example.com/\nsecond line",
        "--help", "", "https:", "example.com", "pages/../../etc/passwd.html", "/pages/privacy.html",
        "pages/privacy.txt", "pages/.html",
    };
    std::string expected;
    for (const char* link : refused) {
        opener.open(link);
        expected += std::string("tumble: link refused (only http, https and mailto links and the game's own pages open): ") + link + "\n";
    }
    opener.waitForChildren();
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(err.str(), expected);
}

TEST_F(Links, TheGamesOwnPageOpensAsItsFileInTheDataFolderAndAMissingOneIsNamed) {
    ScopedEnv path("PATH", (dir / "bin").string() + ":" + std::getenv("PATH"));
    ScopedEnv recordsDir("TUMBLE_LINK_RECORDS", (dir / "records").string());
    fs::create_directories(dir / "data" / "pages");
    std::ofstream(dir / "data" / "pages" / "privacy.html") << "<p>kept on this device</p>";
    XdgLinkOpener opener(err, "xdg-open", dir / "data");
    opener.open("pages/privacy.html");
    opener.open("pages/nothing.html");
    opener.waitForChildren();
    auto runs = records();
    ASSERT_EQ(runs.size(), 1u) << err.str();
    EXPECT_EQ(runs[0], (std::vector<std::string>{"1", (dir / "data" / "pages" / "privacy.html").string()}));
    EXPECT_EQ(err.str(), "tumble: the page pages/nothing.html is missing from the data folder " +
                             (dir / "data").string() + "\n");
}

TEST_F(Links, AMissingOpenerIsReportedNotFatal) {
    XdgLinkOpener opener(err, "tumble-no-such-opener");
    opener.open("https://example.com/");
    opener.waitForChildren();
    EXPECT_EQ(opener.running(), 0u);
    EXPECT_EQ(err.str(),
              "tumble: cannot start tumble-no-such-opener to open https://example.com/: No such file or directory\n");
}

TEST(Adverts, TheDesktopCapShowsOneRequestInThreeAndNoneWithin120Seconds) {
    struct Request {
        double at;
        bool shown;
        const char* reason;
    };
    // A request needs both the count and the gap. The count is full at 30, which shows the first
    // advert and restarts it. At 60 it is full again but only 30 s have passed, and it stays full,
    // so 149.5 is again refused for time alone: 119.5 s is reported as 119, cut rather than
    // rounded. At 150 the gap is exactly 120, which is enough. At 400 the long gap does not help,
    // as the count has restarted.
    const Request requests[] = {
        {10, false, "request 1 of 3"},
        {20, false, "request 2 of 3"},
        {30, true, ""},  // the first advert waits for no clock
        {40, false, "request 1 of 3"},
        {50, false, "request 2 of 3"},
        {60, false, "30 s since the last, 120 s apart"},
        {149.5, false, "119 s since the last, 120 s apart"},
        {150, true, ""},
        {400, false, "request 1 of 3"},
    };
    LoggingAdverts adverts;
    for (const Request& r : requests) {
        SCOPED_TRACE(r.at);
        AdvertVerdict v = adverts.showInterstitial(r.at);
        EXPECT_EQ(v.shown, r.shown);
        EXPECT_EQ(v.reason, r.reason);
    }
    EXPECT_EQ(adverts.interstitials(), 9);
    EXPECT_EQ(adverts.shown(), 2);
}

TEST(Adverts, DesktopRequestsAreNotedWhenAsked) {
    std::ostringstream notes;
    // The arguments ask for one advert in two requests and no gap, so the second request is shown
    // just 1 s after the first.
    LoggingAdverts quiet, noisy(&notes, 2, 0);
    quiet.showInterstitial(0);
    noisy.showInterstitial(0);
    noisy.showInterstitial(1);
    EXPECT_EQ(quiet.interstitials(), 1);
    EXPECT_EQ(notes.str(),
              "tumble: interstitial advert skipped (request 1 of 2) (desktop builds show none)\n"
              "tumble: interstitial advert shown (desktop builds show none)\n");
}

TEST(Adverts, TheSceneTracesEachRequestAndItsVerdict) {
    testsupport::RecordingTrace trace;
    LoggingAdverts adverts(nullptr, 2, 0);
    Services services;
    services.trace = &trace;
    services.adverts = &adverts;
    Scene scene(services);
    scene.frame(1 / 60.f);
    scene.showInterstitial();
    scene.showInterstitial();
    std::vector<std::string> lines;
    for (const auto& l : trace.lines)
        if (l.kind == "ad") lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"interstitial", "skipped (request 1 of 2)", "interstitial", "shown"}));
}

class Wiring : public TempDir {};

TEST_F(Wiring, EachRunGetsItsBackends) {
    // Without this the windowed case with no store option would open the real progress file of
    // whoever runs the tests.
    ScopedEnv dataHome("XDG_DATA_HOME", (dir / "data-home").string());
    struct Case {
        const char* name;
        bool headless;
        std::string store;
        bool onDisk;           // SqliteStore rather than memory
        fs::path expectedFile;
        bool opener;
    } cases[] = {
        {"headless", true, "", false, {}, false},
        {"headless with --store", true, (dir / "given.sqlite").string(), true, dir / "given.sqlite", false},
        {"windowed", false, "", true, dir / "data-home" / "tumble" / "progress.sqlite", true},
        {"windowed with --store", false, (dir / "mine.sqlite").string(), true, dir / "mine.sqlite", true},
    };
    // The order of the cases matters: the plain headless one checks that data-home does not exist,
    // so it has to run before the windowed case that keeps its store there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppOptions options;
        options.headless = c.headless;
        options.store = c.store;
        ServiceSet set;
        std::ostringstream err;
        ASSERT_TRUE(makeServices(options, dir, set, err));
        EXPECT_EQ(err.str(), "");
        EXPECT_NE(dynamic_cast<Tweener*>(set.tweens.get()), nullptr);
        EXPECT_NE(dynamic_cast<LoggingAdverts*>(set.adverts.get()), nullptr);
        EXPECT_EQ(dynamic_cast<XdgLinkOpener*>(set.links.get()) != nullptr, c.opener);
        auto* sqlite = dynamic_cast<SqliteStore*>(set.store.get());
        if (c.onDisk) {
            ASSERT_NE(sqlite, nullptr);
            EXPECT_EQ(sqlite->file(), c.expectedFile);
            EXPECT_FALSE(sqlite->inMemory());
        } else {
            EXPECT_NE(dynamic_cast<MemoryStore*>(set.store.get()), nullptr);
            // Tests and replays never touch the player's file.
            EXPECT_FALSE(fs::exists(dir / "data-home"));
        }
    }
}

TEST_F(Wiring, StoreNoticesReachTheGameLogOnceTheSceneRuns) {
    fs::path file = dir / "broken.sqlite";
    // The text is no SQLite database, yet makeServices is expected to succeed and turn the problem
    // into a notice.
    std::ofstream(file) << "garbage";
    AppOptions options;
    options.headless = true;
    options.store = file.string();
    ServiceSet set;
    std::ostringstream err;
    ASSERT_TRUE(makeServices(options, dir, set, err));

    struct Lines : TraceSink {
        std::vector<std::string> logged;
        void event(std::int64_t, std::string_view kind, std::string_view text) override {
            if (kind == "log") logged.emplace_back(text);
        }
    } trace;
    Scene scene(set.view(&trace));
    // The store was opened before there was a scene, so its notices have to wait until they are
    // passed on here.
    set.reportTo(scene);
    auto* sqlite = dynamic_cast<SqliteStore*>(set.store.get());
    ASSERT_NE(sqlite, nullptr);
    EXPECT_EQ(trace.logged, sqlite->notices());
    EXPECT_EQ(trace.logged.size(), 1u);
    EXPECT_EQ(err.str(), "tumble: " + sqlite->notices().at(0) + "\n");
}

}  // namespace
