// What the scene writes to the trace: debug lines, rays, sounds, links, adverts.

#include <gtest/gtest.h>

#include "fixture.h"
#include "runtime/links.h"
#include "support/recording_trace.h"

using namespace tumble;

namespace {


// Keeps each URL the scene hands over instead of opening it, so the test can tell a link that was
// passed on from one that only reached the trace.
struct RecordingLinks : LinkOpener {
    std::vector<std::string> opened;
    void open(const std::string& url) override { opened.push_back(url); }
};

TEST(Output, DebugSoundLinkAndAdvertEventsReachTheTrace) {
    testsupport::RecordingTrace trace;
    RecordingLinks links;
    Services services;
    services.trace = &trace;
    services.links = &links;
    Scene scene(services);
    GameObject* o = scene.createObject("speaker");
    auto* source = o->addComponent<AudioSource>();
    // One frame runs first, so the events below carry frame number 1; without it they would start
    // with 0, as in the next test.
    scene.frame(1 / 60.f);
    scene.log("Left");
    scene.drawRay({0, 1, 0}, {0, 0, 2}, {1, 0, 0, 1}, 0.5f);
    // No duration is given here; the trace writes it as 0.000000 after the two ends and the
    // colour.
    scene.drawLine({0, 0, 0}, {1, 1, 1}, {0, 1, 0, 1});
    source->PlayOneShot(AudioClip{"swipe"});
    scene.openLink("https://example.org/rate?x=1");
    // A refused link leaves only a log line: no link event, and the opener is not called.
    scene.openLink("file:///etc/passwd");
    scene.showInterstitial();
    std::vector<std::string> lines;
    for (const auto& l : trace.lines) lines.push_back(l.str());
    EXPECT_EQ(lines, (std::vector<std::string>{
                               "1 log Left",
                               "1 ray 0 1 0 0 0 2 1 0 0 1 0.500000",
                               "1 line 0 0 0 1 1 1 0 1 0 1 0.000000",
                               "1 sound swipe",
                               "1 link https://example.org/rate?x=1",
                               "1 log link refused (only http, https and mailto links and the game's own pages open): file:///etc/passwd",
                               "1 ad interstitial",
                               "1 log interstitial advert requested",
                           }));
    EXPECT_EQ(links.opened, (std::vector<std::string>{"https://example.org/rate?x=1"}));
    // The overlay keeps the ray for its duration only.
    EXPECT_EQ(scene.debugLines().size(), 2u);
    // 40 frames of 1/60 s make about 0.67 s, clearly past the ray's 0.5 s; 30 frames would sit
    // right on the limit and depend on float rounding.
    for (int i = 0; i < 40; ++i) scene.frame(1 / 60.f);
    EXPECT_TRUE(scene.debugLines().empty());
}

// Every trace event is one line, whatever names and texts a file holds.
TEST(Output, ControlCharactersAreEscapedInTheTrace) {
    testsupport::RecordingTrace trace;
    Services services;
    services.trace = &trace;
    Scene scene(services);
    GameObject* b = scene.createObject("line\nbreak");
    auto* button = b->addComponent<Button>();
    button->target = b;
    // No component has an operation of this name, so the press ends in a log message that quotes
    // the object's name twice, line break included.
    button->operation = "Nothing";
    scene.press(*b);
    // The length 12 takes in the closing zero byte; built from the literal alone, the string would
    // stop before it and that escape would go untested.
    scene.log(std::string("tab\tbell\a\x7f\r\0", 12));
    std::vector<std::string> lines;
    for (const auto& l : trace.lines) lines.push_back(l.str());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "0 log button 'line\\nbreak': no component of 'line\\nbreak' has operation 'Nothing'",
                         "0 log tab\\tbell\\x07\\x7f\\r\\x00",
                     }));
    EXPECT_EQ(scene.recentLog().back(), "tab\\tbell\\x07\\x7f\\r\\x00");
}

// Schemes match in either case but need something after the colon, and a space or line break
// spoils a link. Page names are stricter: exact case, one level deep, a non-empty name and nothing
// after .html.
TEST(Output, OnlyWebAndMailLinksAndTheGamesPagesOpen) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org", true},       {"http://example.org/a b", false}, {"mailto:team@example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},        {"javascript:alert(1)", false},    {"file:///tmp/x", false},
        {"https:", false},                    {"example.org", false},            {"https://x\n--flag", false},
        // The game's own pages, and what only looks like one.
        {"pages/privacy.html", true},         {"pages/how-to_play2.html", true}, {"pages/../secret.html", false},
        {"pages/a/b.html", false},            {"/pages/privacy.html", false},    {"pages/.html", false},
        {"pages/privacy.htm", false},         {"pages/privacy.html?x", false},   {"Pages/privacy.html", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOpenableLink(c.url), c.opens) << c.url;
}

}  // namespace
