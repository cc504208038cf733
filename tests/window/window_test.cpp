// The window end to end under a real display (Xvfb in the test script):
// the picture, buttons pressed through SDL's mouse events, keys and touches
// reaching the game, resizing, the overlay, closing, and the program's
// --screenshot mode and its message when there is no display.

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>
#include <signal.h>

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/gl_ui.h"
#include "platform/widget_layout.h"
#include "runtime/visual.h"
#include "runtime/widgets.h"
#include "support/temp_path.h"
#include "window_fixture.h"

using namespace tumble;
using window_fixture::Harness;

namespace {

using Rgb = std::array<int, 3>;

// The bytes lie four to a pixel with the top row first, which is why at() turns y round before it
// looks up a pixel.
struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    // x right, y up from the bottom-left corner, like the pointer.
    Rgb at(float x, float y) const {
        // A point outside reads the nearest edge pixel. In a 360x640 picture y = 637 gives row 2
        // from the top and y = 0 gives row 639. The picture must hold pixels: with width 0 the
        // upper bound would be -1, below the lower one, which std::clamp does not allow.
        int px = std::clamp(int(x), 0, width - 1), py = std::clamp(height - 1 - int(y), 0, height - 1);
        const std::uint8_t* p = &rgba[(std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4];
        return {p[0], p[1], p[2]};
    }
};

Picture grab(Window& window) {
    Picture pic;
    EXPECT_TRUE(window.readPixels(pic.rgba, pic.width, pic.height));
    return pic;
}

// Adding a half rounds to the nearest step instead of cutting off: 0.5 becomes 127.5 + 0.5 = 128,
// not 127. Nothing is clamped, so the channels have to lie between 0 and 1 to give byte values.
Rgb rgb(Color c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}; }

// The largest difference in one channel, not the sum: (10, 0, 0) against (0, 0, 8) is 10. A
// tolerance in the tests therefore holds for each channel by itself, and "further than 40" is met
// by a single channel.
int distance(Rgb a, Rgb b) {
    int d = 0;
    for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

std::string show(Rgb c) { return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]); }

// The block is orange whatever the light does to it: red well above green, green above blue.
bool looksOrange(Rgb c) { return c[0] > 120 && c[0] > c[1] + 40 && c[1] > c[2]; }

// The rectangle is worked out for the drawable's size with y up, so its corners and centre can go
// straight to Picture::at and pushMouse. A wrong path or a widget without a rectangle fails the
// test but does not end it. The rectangle depends on the window's present size, so ask again after
// a resize.
PixelRect rectOf(Harness& h, const std::string& path) {
    PixelRect r;
    GameObject* o = h.scene().find(path);
    EXPECT_TRUE(o) << path;
    if (o) {
        EXPECT_TRUE(widgetRect(*o, float(h.window.drawableWidth()), float(h.window.drawableHeight()), r));
    }
    return r;
}

// Drawable pixels (y up) to window points (y down), where SDL's mouse events live.
SDL_Point toWindow(Harness& h, Vec2 p) {
    // On a dense display the drawable has more pixels than the window has points. With a 720x1280
    // drawable in a 360x640 window both scales are 0.5, and the pixel (100, 300) becomes the point
    // (50, 490), since (1280 - 300) * 0.5 = 490.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(h.window.sdlWindow(), &ww, &wh);
    float sx = float(ww) / float(h.window.drawableWidth()), sy = float(wh) / float(h.window.drawableHeight());
    return {int(p.x * sx), int((float(h.window.drawableHeight()) - p.y) * sy)};
}

void pushMouse(Harness& h, Uint32 type, Vec2 p) {
    window_fixture::pushMouseEvent(h.window.sdlWindow(), type, toWindow(h, p));
}

// The event only joins SDL's queue, so the game learns of it in the next frame() call. A key
// counts as held until a matching SDL_KEYUP is pushed; one SDL_KEYDOWN is enough to hold it over
// many frames.
void pushKey(Harness& h, Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(h.window.sdlWindow());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

// SDL gives touch positions as fractions of the window from 0 to 1 with y down, unlike the pixel
// positions pushMouse takes. All fingers share one touch device and are told apart by the finger
// id.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
}

// The trace grows for as long as the harness lives, so a test that wants to know what one action
// logged has to compare the count before and after it. The prefix is matched against the text
// alone; the frame number is put in front afterwards.
std::vector<std::string> logged(const Harness& h, const std::string& prefix) {
    std::vector<std::string> out;
    for (const testsupport::TraceLine& l : h.trace.lines)
        if (l.kind == "log" && l.text.starts_with(prefix)) out.push_back(std::to_string(l.frame) + " " + l.text);
    return out;
}

TEST(Window, TheFrameShowsSkyBoardAndWidgets) {
    Harness h;
    OPEN_OR_SKIP(h, "board");
    h.frames(2);
    Picture pic = grab(h.window);
    ASSERT_EQ(pic.width, h.window.drawableWidth());
    ASSERT_GT(pic.height, pic.width);  // portrait as asked

    const Camera* camera = h.scene().findFirst<Camera>();
    ASSERT_TRUE(camera);
    // Two pixels in from the left and two rows below the top: y = height - 3 is turned into row 2.
    Rgb corner = pic.at(2, float(pic.height - 3));
    EXPECT_LE(distance(corner, rgb(camera->skyTop)), 10) << show(corner);

    Rgb centre = pic.at(float(pic.width) / 2, float(pic.height) / 2);
    EXPECT_TRUE(looksOrange(centre)) << show(centre);

    // Inside the button, clear of its label and its rounded corners.
    PixelRect go = rectOf(h, "Canvas/Panel/Go");
    Rgb button = pic.at(go.x0 + go.width() * 0.1f, go.center().y);
    EXPECT_LE(distance(button, {38, 179, 77}), 40) << show(button);  // its colour, perhaps lit by hovering
    // The locked button is drawn greyed, not in its own red.
    PixelRect locked = rectOf(h, "Canvas/Panel/Locked");
    Rgb dim = pic.at(locked.center().x, locked.center().y);
    // One channel more than 40 away from the full red is enough, so this asks for a visible change
    // and not for an exact grey.
    EXPECT_GT(distance(dim, {204, 51, 51}), 40) << show(dim);
    // The label is drawn over the button: some pixel of it is near white.
    bool white = false;
    // Walks the button's middle row one pixel at a time and stops at the first hit. The tolerance
    // of 60 also takes letter edges that are partly blended with the button's colour.
    for (float x = go.x0; x < go.x1 && !white; x += 1)
        white = distance(pic.at(x, go.center().y), {255, 255, 255}) < 60;
    EXPECT_TRUE(white);
}

TEST(Window, AFrameThatChangesNothingOnScreenIsNotDrawnAgain) {
    Harness h;
    OPEN_OR_SKIP(h, "board");
    // Lets the first drawings pass before the count is taken, so that the ten frames below measure
    // a scene at rest.
    h.frames(3);
    long long drawn = h.window.drawStats().drawn;
    h.frames(10);
    EXPECT_EQ(h.window.drawStats().drawn, drawn) << "a still scene was drawn again";
    Picture still = grab(h.window);

    // The changes pile up in one scene and are not undone between the rounds, so a new entry has
    // to work on the scene the earlier ones leave. Hiding the panel comes last and takes its
    // children off the screen with it.
    struct Change {
        const char* name;
        std::function<void(Scene&)> apply;
    } changes[] = {
        {"a shape moves", [](Scene& s) { s.find("Block")->setPosition({0.5f, 1, 0}); }},
        {"a colour changes", [](Scene& s) { s.find("Ball")->getComponent<Visual>()->color = {0.2f, 0.3f, 0.9f, 1}; }},
        {"a text changes", [](Scene& s) { s.find("Canvas/Title")->getComponent<Text>()->text = "changed"; }},
        {"a panel hides", [](Scene& s) { s.find("Canvas/Panel")->setActive(false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(h.scene());
        // Read again in each round, because only the one frame that follows the change is to be
        // measured.
        drawn = h.window.drawStats().drawn;
        h.frame();
        EXPECT_EQ(h.window.drawStats().drawn, drawn + 1);
        // Lets the picture come to rest, so that a late redraw of this change is not counted for
        // the next one.
        h.frames(3);
    }
    Picture changed = grab(h.window);
    // The counter alone would also rise if the same picture were drawn again; this shows that the
    // drawings carried the changes to the screen.
    EXPECT_NE(changed.rgba, still.rgba);
}

// A frame drawn again only where it changed is, pixel for pixel, the frame
// drawn whole: a shape moving (with its shadow across the board), a text
// changing, a colour changing; whichever way frames reach the window.
TEST(Window, AFrameDrawnWhereItChangedEqualsTheFrameDrawnWhole) {
    struct Way {
        const char* name;
        int samples;
        bool copy;
    } ways[] = {{"copying the changed part", 0, true}, {"a kept target", 0, false}, {"multisampled", 4, false}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Harness h;
        OPEN_OR_SKIP(h, "board", 360, 640, way.samples, way.copy);
        h.frames(30);  // the widgets have faded in
        GameObject* block = h.scene().find("Block");
        // Whether the frame can be drawn in part: not when a still shape changes.
        const std::pair<bool, std::function<void(Scene&)>> steps[] = {
            {false, [&](Scene&) { block->setPosition({0.3f, 1, 0}); }},  // it leaves the still shapes
            {true, [&](Scene&) { block->setPosition({0.6f, 1.2f, 0.3f}); }},
            {true, [&](Scene&) { block->setEulerAngles({0, 0, 30}); }},
            {true, [](Scene& s) { s.find("Canvas/Title")->getComponent<Text>()->text = "changed"; }},
            {false, [](Scene& s) { s.find("Ball")->getComponent<Visual>()->color = {0.2f, 0.3f, 0.9f, 1}; }},
            {true, [&](Scene&) { block->setPosition({-1.5f, 1, -1}); }},
        };
        for (const auto& [inPart, step] : steps) {
            long long partial = h.window.drawStats().partial;
            step(h.scene());
            h.frame();
            EXPECT_EQ(h.window.drawStats().partial, partial + (inPart ? 1 : 0)) << h.window.presentMode();
            Picture drawn = grab(h.window);
            h.window.redrawWhole();
            EXPECT_TRUE(h.window.draw(h.scene()));
            Picture whole = grab(h.window);
            ASSERT_EQ(drawn.rgba.size(), whole.rgba.size());
            int differing = 0;
            for (std::size_t i = 0; i < whole.rgba.size(); ++i) differing += drawn.rgba[i] != whole.rgba[i];
            EXPECT_EQ(differing, 0);
        }
    }
}

// The texts of a picture drawn whole (the first above all) are rasterised on
// a second thread while its 3D view is drawn: they must be the pixels that
// rasterising them in their frame makes. The title, let go of by the text
// cache and shown again, is made in its frame: the picture is the first one.
TEST(Window, TextsRasterisedBesideTheFirstFrameAreThoseMadeInTheirFrame) {
    Harness h;
    OPEN_OR_SKIP(h, "board");
    ASSERT_TRUE(h.frame());
    Picture first = grab(h.window);
    Text* title = h.scene().find("Canvas/Title")->getComponent<Text>();
    title->text = "elsewhere";
    h.frames(int(GlUi::kTextCacheFrames) + 70);
    ASSERT_EQ(h.window.ui().cachedTexts(), 2u) << "the first title is still cached";
    title->text = "tumble";
    h.frame();
    Picture again = grab(h.window);
    ASSERT_EQ(first.rgba.size(), again.rgba.size());
    int differing = 0;
    for (std::size_t i = 0; i < first.rgba.size(); ++i) differing += first.rgba[i] != again.rgba[i];
    EXPECT_EQ(differing, 0);
}

TEST(Window, ADeclaredDecalInksItsBoxAndAnUnknownLookDrawsPlain) {
    Harness h;
    OPEN_OR_SKIP(h, "board");
    auto* tile = h.scene().find("Board/Tilem1m1")->getComponent<Visual>();
    auto picture = [&](const char* mark) {
        tile->mark = mark;
        h.frames(2);
        return grab(h.window);
    };
    Picture plain = picture(""), ring = picture("fixture-ring"), unknown = picture("no-such-look");
    int inked = 0;
    for (float y = 0; y < float(plain.height); y += 1)
        for (float x = 0; x < float(plain.width); x += 1) inked += distance(plain.at(x, y), ring.at(x, y)) > 40;
    EXPECT_GT(inked, 50) << "the ring shows on the tile";
    EXPECT_EQ(unknown.rgba, plain.rgba);
}

TEST(Window, OnlyMovingShapesHaveTheirShadowDrawnEachFrame) {
    Harness h;
    OPEN_OR_SKIP(h, "board");
    h.frames(3);
    int first = h.window.drawStats().stillShadowDraws;
    EXPECT_EQ(first, 1);
    GameObject* block = h.scene().find("Block");
    // While the block moves the board's shadow map stays: drawn once more, as the block leaves it.
    for (int i = 0; i < 30; ++i) {
        // Moves 0.02 units a frame, from x = 0 to 0.58 in the last round, so the block never
        // stands still long enough to join the still shapes.
        block->setPosition({0.02f * float(i), 1, 0});
        h.frame();
    }
    EXPECT_LE(h.window.drawStats().stillShadowDraws, first + 1);
    // Standing still, the block joins the still shapes again: once.
    h.frames(GlRenderer::kStillFrames + 10);
    int settled = h.window.drawStats().stillShadowDraws;
    EXPECT_LE(settled, first + 2);
    // The limits above leave room for one redraw when the block starts and one when it stops.
    // After that the count must stay exactly where it is.
    h.frames(20);
    EXPECT_EQ(h.window.drawStats().stillShadowDraws, settled);

}

// Pixels that the block darkens without being drawn there: its shadow (about
// 1600 at this size; the block's own dark side adds some 500).
int shadowPixels(Harness& h, GameObject* block) {
    // Compares two pictures that differ only in the block, so that what is darker in the first one
    // comes from the block. The scene must otherwise be at rest, or other changes would be counted
    // too.
    Picture with = grab(h.window);
    block->setActive(false);
    // The picture is read from the window, so a frame has to run before the hidden block is gone
    // from it.
    h.frame();
    Picture without = grab(h.window);
    // The block is active again on return, but no frame has run since: the window still shows the
    // picture without it until the caller's next frame.
    block->setActive(true);
    int count = 0;
    // Steps of two in both directions look at one pixel in four: 180 x 320 = 57600 samples in a
    // 360x640 picture. The limits the caller compares with belong to this step width and change if
    // it does.
    for (float y = 0; y < float(with.height); y += 2)
        for (float x = 0; x < float(with.width); x += 2) {
            Rgb a = with.at(x, y), b = without.at(x, y);
            // Darker means more than 60 lower over the three channels together: (100, 100, 100)
            // against (125, 125, 125) counts, as 360 < 375, while against (115, 115, 115) it does
            // not. Leaving out orange pixels keeps the lit faces of the block itself out of the
            // count.
            if (!looksOrange(a) && a[0] + a[1] + a[2] + 60 < b[0] + b[1] + b[2]) ++count;
        }
    return count;
}

TEST(Window, ShadowsOfMovingAndStillShapesBothFall) {
    Harness h;
    OPEN_OR_SKIP(h, "board");
    h.frames(3);
    GameObject* block = h.scene().find("Block");
    block->setPosition({0.1f, 1, 0});
    h.frame();  // moving: its shadow comes from the small map
    // The call hides and shows the block, with a frame in between. The wait for the block to count
    // as still therefore has to come after it, as it does below.
    EXPECT_GT(shadowPixels(h, block), 1000);
    h.frames(GlRenderer::kStillFrames + 5);  // still: from the board's map
    EXPECT_GT(shadowPixels(h, block), 1000);
}

TEST(Window, PointerPressesButtonsOnReleaseOverTheSameButton) {
    struct Case {
        const char* name;
        // Scene paths of the widgets; the pointer goes to the centre of each one's rectangle.
        const char* downOn;
        const char* upOn;
        // Whether the case must add exactly one "ping" line to the log; otherwise it must add
        // none.
        bool pings;
        bool gameSeesIt;  // a press on an enabled button is the button's alone
    } cases[] = {
        {"click on the button", "Canvas/Panel/Go", "Canvas/Panel/Go", true, false},
        {"click on its label passes to the button", "Canvas/Panel/Go/Label", "Canvas/Panel/Go", true, false},
        {"not interactable", "Canvas/Panel/Locked", "Canvas/Panel/Locked", false, true},
        {"dragged off before release", "Canvas/Panel/Go", "Canvas/Title", false, false},
        {"pressed elsewhere, released on it", "Canvas/Title", "Canvas/Panel/Go", false, true},
    };
    // One harness serves all cases, so each starts from the state the one before it left, and the
    // checks compare how much the log grew instead of its whole length.
    Harness h;
    OPEN_OR_SKIP(h, "play");
    h.frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = logged(h, "ping").size();
        std::size_t downs = logged(h, "pointer down").size(), ups = logged(h, "pointer up").size();
        pushMouse(h, SDL_MOUSEBUTTONDOWN, rectOf(h, c.downOn).center());
        // The press gets a frame of its own, so that the release arrives in a later one, as with a
        // real click.
        h.frame();
        // Motion goes ahead of the release in the same frame: the pointer is already over the
        // second widget when the button goes up.
        pushMouse(h, SDL_MOUSEMOTION, rectOf(h, c.upOn).center());
        pushMouse(h, SDL_MOUSEBUTTONUP, rectOf(h, c.upOn).center());
        h.frame();
        // Leaves room for a reaction that is logged one frame after the release, so that it counts
        // for this case and not for the next.
        h.frame();
        EXPECT_EQ(logged(h, "ping").size() - before, c.pings ? 1u : 0u);
        EXPECT_EQ(logged(h, "pointer down").size() - downs, c.gameSeesIt ? 1u : 0u);
        EXPECT_EQ(logged(h, "pointer up").size() - ups, c.gameSeesIt ? 1u : 0u);
    }
    // The last case pressed the title and released on Go, and an earlier one pressed the locked
    // button; at the end the selection must be Go.
    EXPECT_EQ(h.scene().currentSelection(), h.scene().find("Canvas/Panel/Go"));
}

TEST(Window, HeldArrowKeysReachTheGame) {
    Harness h;
    OPEN_OR_SKIP(h, "play");
    GameObject* block = h.scene().find("Block");
    ASSERT_TRUE(block);
    h.frames(1);
    pushKey(h, SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    h.frame();
    EXPECT_TRUE(h.scene().input().keyDown(Key::Right));
    h.frames(29);  // 30 frames of 1/60 s held at 3 units a second
    // The first frame and the 29 after it make 30: 30 / 60 s * 3 = 1.5 units. The tolerance of
    // 0.06 is just over the 0.05 units of a single frame, so being one frame early or late still
    // passes.
    EXPECT_NEAR(block->position().x, 1.5f, 0.06f);
    pushKey(h, SDL_KEYUP, SDL_SCANCODE_RIGHT);
    h.frame();
    EXPECT_TRUE(h.scene().input().keyUp(Key::Right));
    // Taken after the frame that handled the release, so whatever that frame itself did is already
    // in it. From here on the position must not change at all, hence the exact comparison.
    float stopped = block->position().x;
    h.frames(5);
    EXPECT_EQ(block->position().x, stopped);
    std::string dump = h.scene().dump(&h.session->registry);
    // The dump is searched as text: first the block's entry, then the first position behind it, so
    // that the position of an object listed earlier is not taken.
    auto block_at = dump.find("\"Block\":{");
    ASSERT_NE(block_at, std::string::npos);
    auto position = dump.find("\"position\":[", block_at);
    ASSERT_NE(position, std::string::npos);
    // The text searched for, "position":[ with its quotes, is 12 characters long, so the x value
    // starts 12 further on. It has to begin with "1.", as 1.5 does.
    EXPECT_EQ(dump.substr(position + 12, 2), "1.") << dump.substr(position, 40);
    pushKey(h, SDL_KEYDOWN, SDL_SCANCODE_A);  // W A S D by position
    h.frame();
    EXPECT_TRUE(h.scene().input().key(Key::A));
}

TEST(Window, TouchesArriveWithTheirPhasesAndPixelPositions) {
    Harness h;
    OPEN_OR_SKIP(h, "play");
    window_fixture::KeepFocus focus;
    h.frames(1);
    float w = float(h.window.drawableWidth()), hh = float(h.window.drawableHeight());
    // Builds the position text the log should hold, from SDL's fractions with y down to pixels
    // with y up. In a 360x640 drawable at(0.25f, 0.75f) is "90 160", because (1 - 0.75) * 640 =
    // 160.
    auto at = [&](float x, float y) {
        return std::to_string(int(x * w)) + ' ' + std::to_string(int((1 - y) * hh));
    };
    std::size_t first = h.trace.lines.size();
    // The number of the frame about to run: the expected lines of the first frame() call below
    // carry f0 + 0.
    std::int64_t f0 = h.scene().frameIndex();
    pushFinger(SDL_FINGERDOWN, 1, 0.25f, 0.75f);
    h.frame();
    pushFinger(SDL_FINGERMOTION, 1, 0.5f, 0.5f);
    h.frame();
    // No event is pushed for this frame. A finger that stays down without moving must still be
    // reported, as Stationary.
    h.frame();
    pushFinger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    h.frame();
    // A finger that comes and goes between two frames still shows both phases.
    pushFinger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    // Both events are in the queue for one frame, but the expected lines put Began in that frame
    // and Ended in the next. The third frame() call after this shows that nothing more follows.
    pushFinger(SDL_FINGERUP, 2, 0.1f, 0.1f);
    h.frame();
    h.frame();
    h.frame();
    std::vector<std::string> got;
    for (std::size_t i = first; i < h.trace.lines.size(); ++i) got.push_back(h.trace.lines[i].str());
    auto frame = [&](int k) { return std::to_string(f0 + k) + " log "; };
    // SDL's finger ids 1 and 2 both appear as touch 0, since the first finger is gone when the
    // second lands. Within a frame the touch line comes before the pointer line.
    std::vector<std::string> want = {
        frame(0) + "touch 0 Began " + at(0.25f, 0.75f), frame(0) + "pointer down",
        frame(1) + "touch 0 Moved " + at(0.5f, 0.5f),
        frame(2) + "touch 0 Stationary " + at(0.5f, 0.5f),
        frame(3) + "touch 0 Ended " + at(0.5f, 0.5f), frame(3) + "pointer up",
        frame(4) + "touch 0 Began " + at(0.1f, 0.1f), frame(4) + "pointer down",
        frame(5) + "touch 0 Ended " + at(0.1f, 0.1f), frame(5) + "pointer up",
    };
    // Compares the whole list, so an extra line, a missing one or another order fails as well as a
    // wrong position.
    EXPECT_EQ(got, want);
}

TEST(Window, AMouseDragIsOneSyntheticTouchAndOnePointer) {
    Harness h;
    OPEN_OR_SKIP(h, "play");
    window_fixture::KeepFocus focus;
    h.frames(1);
    std::size_t first = h.trace.lines.size();
    pushMouse(h, SDL_MOUSEBUTTONDOWN, {100, 300});
    h.frame();
    pushMouse(h, SDL_MOUSEMOTION, {200, 300});
    h.frame();
    pushMouse(h, SDL_MOUSEBUTTONUP, {200, 300});
    h.frame();
    // One frame more than there are events, to catch anything still logged after the release.
    h.frame();
    std::vector<std::string> kinds;
    for (std::size_t i = first; i < h.trace.lines.size(); ++i) {
        kinds.push_back(h.trace.lines[i].text);
        // Cuts off the last two words, the position: "touch -1 Moved 200 300" becomes "touch -1
        // Moved". The inner rfind finds the last space and the outer one the space before it.
        // "pointer down" has only one space, so the outer search gives npos and substr keeps the
        // whole text.
        kinds.back() = kinds.back().substr(0, kinds.back().rfind(' ', kinds.back().rfind(' ') - 1));
    }
    // The drag moves or ends in each frame after the press, so no Stationary line belongs here.
    // The mouse has the touch number -1, apart from the numbers real fingers get.
    EXPECT_EQ(kinds, (std::vector<std::string>{"touch -1 Began", "pointer down", "touch -1 Moved", "touch -1 Ended",
                                               "pointer up"}));
}

TEST(Window, ALandscapeWindowKeepsTheBoardAndTheWidgetsInside) {
    Harness h;
    OPEN_OR_SKIP(h, "board");
    h.frames(1);
    SDL_SetWindowSize(h.window.sdlWindow(), 800, 450);
    // The resize reaches the game through events and a new layout, so a few frames have to run
    // before the picture and the rectangles belong to the new size.
    h.frames(3);
    Picture pic = grab(h.window);
    ASSERT_GT(pic.width, pic.height);
    ASSERT_EQ(pic.width, h.window.drawableWidth());
    Rgb centre = pic.at(float(pic.width) / 2, float(pic.height) / 2);
    EXPECT_TRUE(looksOrange(centre)) << show(centre);
    // With an empty layout the loop below would check nothing and still pass.
    ASSERT_FALSE(h.window.layout().items.empty());
    for (const WidgetItem& item : h.window.layout().items) {
        SCOPED_TRACE(item.object->path());
        // Half a pixel of slack on each side allows for rounding in the layout; a widget that
        // sticks out further fails.
        EXPECT_GE(item.rect.x0, -0.5f);
        EXPECT_GE(item.rect.y0, -0.5f);
        EXPECT_LE(item.rect.x1, float(pic.width) + 0.5f);
        EXPECT_LE(item.rect.y1, float(pic.height) + 0.5f);
        EXPECT_GT(item.rect.width(), 1);
    }
    PixelRect go = rectOf(h, "Canvas/Panel/Go");
    Rgb button = pic.at(go.x0 + go.width() * 0.1f, go.center().y);
    EXPECT_LE(distance(button, {38, 179, 77}), 40) << show(button);
}

TEST(Window, F3ShowsTheOverlayAndRaysInTheirColour) {
    Harness h;
    OPEN_OR_SKIP(h, "board");
    h.frames(1);
    // The sky in the place where the overlay's panel will lie, read while the overlay is still
    // off, for comparison with the same place afterwards.
    Rgb skyBefore = grab(h.window).at(4, float(h.window.drawableHeight() - 6));
    EXPECT_FALSE(h.window.overlayVisible());
    h.scene().drawLine({-3, 2.5f, 0}, {3, 2.5f, 0}, {1, 0, 1, 1}, 10);  // in front of the block, magenta
    pushKey(h, SDL_KEYDOWN, SDL_SCANCODE_F3);
    h.frame();
    EXPECT_TRUE(h.window.overlayVisible());
    Picture pic = grab(h.window);
    EXPECT_GT(distance(pic.at(4, float(pic.height - 6)), skyBefore), 40);  // the overlay's dark panel
    bool magenta = false;
    // The line runs level across the scene from x = -3 to 3, so it must cross the middle column
    // somewhere. Searching the whole column spares working out its height on the screen.
    for (int y = 0; y < pic.height && !magenta; ++y) {
        Rgb c = pic.at(float(pic.width) / 2, float(y));
        magenta = c[0] > 200 && c[2] > 200 && c[1] < 80;
    }
    EXPECT_TRUE(magenta);
    // The key goes up before it is pressed again, so that the second SDL_KEYDOWN is a new press
    // and not a held key. Both events are handled in the one frame below.
    pushKey(h, SDL_KEYUP, SDL_SCANCODE_F3);
    pushKey(h, SDL_KEYDOWN, SDL_SCANCODE_F3);
    h.frame();
    EXPECT_FALSE(h.window.overlayVisible());
}

TEST(Window, ClosingTheWindowEndsTheLoopAndTheStoreClosesCleanly) {
    Harness h;
    OPEN_OR_SKIP(h, "board");
    h.scene().services().store->setInt("closed", 1);
    // frame() answers whether the loop goes on: true here, and false once the quit event has been
    // handled.
    EXPECT_TRUE(h.frame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(h.frame());
    // The session goes before the window, and the files are looked at only after both are gone.
    h.session.reset();
    h.window.close();
    // SQLite removes the "-wal" file when the last connection closes in good order, so a leftover
    // one below would mean the store was not closed properly.
    EXPECT_TRUE(std::filesystem::exists(h.store));
    EXPECT_FALSE(std::filesystem::exists(h.store.string() + "-wal"));  // checkpointed and closed
}

TEST(WindowRun, ScriptedRunsAddFixtureTypesAndPrintTheTrace) {
    // On this platform SDL finds its display through one of these variables. Without either the
    // test is skipped, not failed.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    auto dir = testsupport::uniqueTempPath("tumble-run");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "input.txt") << "0 key-down Right\n1 click Canvas/Panel/Go\n2 click Canvas/Panel/Locked\n"
                                        "3 dump\n4 quit\n";
    AppOptions options;
    options.scene = "play";
    options.input = (dir / "input.txt").string();
    options.store = (dir / "store.sqlite").string();
    // Far more than the script needs, so that a run ending at frame 4 was ended by the script's
    // quit and not by this limit.
    options.frames = 100;
    testing::internal::CaptureStdout();
    int code = runWindowed(options, window_fixture::kData,
                           [](TypeRegistry& r, JsonSceneLoader&) { window_fixture::registerTypes(r); });
    // Output is taken back and the folder removed before the first ASSERT, since a failing ASSERT
    // leaves the test at once.
    std::string out = testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(dir);
    ASSERT_EQ(code, kExitOk);
    EXPECT_NE(out.find("0 scene play\n"), std::string::npos) << out;
    EXPECT_NE(out.find("1 log ping\n"), std::string::npos) << out;
    EXPECT_NE(out.find("2 log click ignored: 'Canvas/Panel/Locked'"), std::string::npos) << out;
    EXPECT_NE(out.find("3 dump {"), std::string::npos);
    EXPECT_EQ(out.find("\n5 "), std::string::npos);  // quit at frame 4
    // The scripted key was held for frames 0..3 at a fixed 1/60 s: 4 frames x 3 units/s.
    auto position = out.find("\"position\":[", out.find("\"Block\":{", out.find("3 dump")));
    ASSERT_NE(position, std::string::npos);
    EXPECT_EQ(out.substr(position + 12, 3), "0.2") << out.substr(position, 40);
}

TEST(Window, AMissingFontIsOneClearError) {
    Window window;
    WindowOptions options;
    options.width = 90;
    options.height = 160;
    options.fontFile = "no-such-font.ttf";
    std::string error;
    bool opened = window.open(options, error);
    // A machine that cannot open a window at all says nothing about fonts, so that case is told
    // apart by its message and skipped. Rewording the message would turn the skip into a failure.
    if (!opened && error.find("cannot open a window") != std::string::npos) GTEST_SKIP() << error;
    EXPECT_FALSE(opened);
    EXPECT_NE(error.find("cannot open the font no-such-font.ttf"), std::string::npos) << error;
    EXPECT_FALSE(window.isOpen());
}

// A long text at a large size renders only as much as a frame can afford
// (it once stalled the first frame for seconds, minutes for longer texts).
TEST(Window, ALongTextAtALargeSizeRendersWithinItsBound) {
    Harness h;
    OPEN_OR_SKIP(h, "longtext");
    ASSERT_TRUE(h.frame());
    // Shows that text was rendered at all; without it, the upper limit below would also be met by
    // drawing nothing.
    EXPECT_GT(h.window.ui().cachedTextPixels(), 0u);
    EXPECT_LE(h.window.ui().cachedTextPixels(), std::size_t(2 * GlUi::kMaxTextGlyphPixels));
    // Whole characters, and short texts whole.
    EXPECT_EQ(GlUi::renderedText("short", 500), "short");
    // Each x is one byte, so the size in bytes is also the number of characters kept.
    EXPECT_EQ(GlUi::renderedText(std::string(5000, 'x'), 12).size(), GlUi::kMaxTextCharacters);
    std::string accents;
    for (int i = 0; i < 3000; ++i) accents += "\xc3\xa9";  // e with an acute accent, two bytes
    // The view does not own its bytes, so accents has to stay unchanged for as long as cut is
    // used.
    std::string_view cut = GlUi::renderedText(accents, 12);
    // The limit counts characters and not bytes: each of these takes two bytes, so the cut is
    // twice as long in bytes. A limit in bytes would give half of this.
    EXPECT_EQ(cut.size(), 2 * GlUi::kMaxTextCharacters);
}

struct ProgramRun {
    int code;
    std::string out, err;
};

// Runs the real program through the shell and waits for its end. The env text goes in front of the
// program's name, so it can be NAME=value settings or a call of the env command. Nothing is
// quoted, so arguments and paths must hold no spaces or shell characters.
ProgramRun runProgram(const std::string& args, const std::string& env = "") {
    auto base = testsupport::uniqueTempPath("tumble-window-run");
    std::string cmd = env + " " + TUMBLE_BINARY + " --data " + window_fixture::kData.string() + " " + args + " >" +
                      base.string() + ".out 2>" + base.string() + ".err";
    int status = std::system(cmd.c_str());
    // Reads one output file whole and deletes it, so each can be read just once and no run leaves
    // files behind. A file that cannot be opened gives an empty text.
    auto slurp = [](const std::string& f) {
        std::ifstream in(f);
        std::stringstream s;
        s << in.rdbuf();
        std::filesystem::remove(f);
        return s.str();
    };
    return {WEXITSTATUS(status), slurp(base.string() + ".out"), slurp(base.string() + ".err")};
}

TEST(WindowProgram, ScreenshotModeWritesThePictureAndTheTrace) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    auto dir = testsupport::uniqueTempPath("tumble-shot");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "input.txt") << "1 click Canvas/Panel/Go\n2 dump\n";
    // Three frames are numbers 0, 1 and 2, just enough for the script's click in frame 1 and its
    // dump in frame 2.
    ProgramRun run = runProgram("--scene board --size 360x640 --frames 3 --screenshot " + (dir / "shot.png").string() + " --input " +
                         (dir / "input.txt").string() + " --store " + (dir / "store.sqlite").string());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("0 scene board\n"), std::string::npos) << run.out;
    // The click lands on the button (a click beside every button would be logged as ignored).
    EXPECT_EQ(run.out.find("click ignored"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 dump {"), std::string::npos);
    int w = 0, h = 0, n = 0;
    // The last argument asks for three bytes a pixel whatever the file holds; n receives the
    // file's own channel count. Rows come top first, so the first three bytes are the top left
    // corner.
    unsigned char* png = stbi_load((dir / "shot.png").string().c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(png);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    Rgb corner{png[0], png[1], png[2]};
    Rgb centre;
    // The byte where the middle pixel starts: at 360x640 it is (320 * 360 + 180) * 3 = 346140.
    std::size_t mid = (std::size_t(h / 2) * std::size_t(w) + std::size_t(w / 2)) * 3;
    centre = {png[mid], png[mid + 1], png[mid + 2]};
    stbi_image_free(png);
    EXPECT_LE(distance(corner, {51, 102, 204}), 10) << show(corner);
    EXPECT_TRUE(looksOrange(centre)) << show(centre);
    std::filesystem::remove_all(dir);
}

// SIGTERM and SIGINT end a windowed run as closing the window does: exit 0,
// the store closed (its log folded in and gone).
TEST(WindowProgram, SigtermAndSigintEndTheRunCleanly) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    auto dir = testsupport::uniqueTempPath("tumble-signal");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "input.txt") << "1 dump\n";  // no quit: it runs until told to end
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // Each signal gets a store of its own. The wait below takes the store's appearance as the
        // sign that the program is up, which a file left from the first round would give too
        // early.
        const std::string store = (dir / ("store-" + std::to_string(sig) + ".sqlite")).string();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child sends its standard output into the pipe and turns into the program. The _exit
        // is reached only when execl fails, and it ends the child without running the test
        // program's exit handlers.
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::execl(TUMBLE_BINARY, TUMBLE_BINARY, "--data", window_fixture::kData.c_str(), "--scene", "longtext",
                    "--input", (dir / "input.txt").c_str(), "--store", store.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Once the store is open the frame loop is about to run (or runs): signal.
        int status = 0;
        while (!std::filesystem::exists(store) && ::waitpid(pid, &status, WNOHANG) == 0) ::usleep(10000);
        ::kill(pid, sig);
        std::string out;
        char buffer[4096];
        // Reads until read() returns 0, which happens once no process holds the write end any
        // more; that is why the parent closed its own copy after the fork. Reading before waiting
        // also keeps the program from getting stuck on a full pipe.
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
        ::close(fds[0]);
        ::waitpid(pid, &status, 0);
        EXPECT_NE(out.find("0 scene longtext"), std::string::npos) << out;
        // True only for a process that ended by itself. One killed by the signal's default action
        // fails here, so the program has to handle the signal and leave normally.
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), kExitOk);
        EXPECT_FALSE(std::filesystem::exists(store + "-wal"));
    }
    std::filesystem::remove_all(dir);
}

TEST(WindowProgram, AScriptedRunWithoutAStoreLeavesThePlayersProgressAlone) {
    // Screenshots and replays are no play: without --store they must not write
    // (or create) the player's progress file.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    auto dir = testsupport::uniqueTempPath("tumble-nostore");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "input.txt") << "1 click Canvas/Panel/Go\n";
    // The player's data folder is moved into the temporary one. The run cannot touch real
    // progress, and anything it writes there shows up in the check below.
    std::string env = "XDG_DATA_HOME=" + (dir / "data").string();
    // One run only takes a screenshot and the other only reads input, so each option must by
    // itself be enough to keep the progress file alone.
    for (const std::string& args : {"--screenshot " + (dir / "s.png").string(), "--input " + (dir / "input.txt").string()}) {
        SCOPED_TRACE(args);
        ProgramRun run = runProgram("--scene board --size 200x300 --frames 3 " + args, env);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "tumble")) << "a scripted run wrote the player's folder";
    }
    std::filesystem::remove_all(dir);
}

// Leaves the file in place, unlike the reader inside runProgram. A file that cannot be opened
// gives an empty text.
std::string slurpFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WindowProgram, TheWindowOpensAtItsSizeAndRemembersIt) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    auto dir = testsupport::uniqueTempPath("tumble-size");
    std::filesystem::create_directories(dir);
    std::string store = " --store " + (dir / "store.sqlite").string();
    // Hands the picture's size back through w and h. Only the size matters here, so the pixels are
    // freed at once.
    auto shot = [&](const std::string& args, int& w, int& h) {
        ProgramRun run = runProgram("--scene board --frames 2 --screenshot " + (dir / "s.png").string() + store + args);
        EXPECT_EQ(run.code, 0) << run.err;
        int n = 0;
        unsigned char* png = stbi_load((dir / "s.png").string().c_str(), &w, &h, &n, 3);
        if (png) stbi_image_free(png);
    };
    int w = 0, h = 0;
    // Neither an option nor a remembered size exists yet, so this run shows the default.
    shot("", w, h);
    EXPECT_GT(w, h) << "the default window is landscape";
    shot(" --size 801x333", w, h);
    EXPECT_EQ(w, 801);
    EXPECT_EQ(h, 333);

    // Played (not scripted), the window keeps the size it was left at beside the store.
    auto sizeFile = dir / "window-size.txt";
    EXPECT_EQ(runProgram("--scene board --frames 2 --size 500x400" + store).code, 0);
    EXPECT_EQ(slurpFile(sizeFile), "500x400\n");
    // No --size here, so 500x400 can only come from the file. Had it been ignored, the default
    // size would have been written over it and the next check would fail.
    EXPECT_EQ(runProgram("--scene board --frames 2" + store).code, 0);  // opens at 500x400 and keeps it
    EXPECT_EQ(slurpFile(sizeFile), "500x400\n");
    // The temporary stream replaces the old content and closes at the end of the statement, so the
    // text is on disk before the program starts.
    std::ofstream(sizeFile) << "not a size\n";
    EXPECT_EQ(runProgram("--scene board --frames 2" + store).code, 0);  // a bad file: the default
    EXPECT_NE(slurpFile(sizeFile), "not a size\n");
    EXPECT_NE(slurpFile(sizeFile), "500x400\n");

    // Missing halves, text left over, a minus sign and a capital X are all refused, and so are
    // well-formed sizes out of range: 80 is too narrow and 99999 too wide, while the 200x300 used
    // above is accepted.
    for (const char* bad : {"800", "800x", "x600", "80x600", "800x600x2", "-800x600", "99999x600", "800X600"}) {
        SCOPED_TRACE(bad);
        ProgramRun run = runProgram(std::string("--scene board --frames 1 --size ") + bad + store);
        EXPECT_EQ(run.code, kExitBadInput);
        EXPECT_NE(run.err.find("--size '" + std::string(bad) + "'"), std::string::npos) << run.err;
    }
    std::filesystem::remove_all(dir);
}

TEST(WindowProgram, APlayedRunStepsSixtyGameFramesASecond) {
    // Whatever the display lets the loop do: 60 more frames take a second more.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    auto dir = testsupport::uniqueTempPath("tumble-pace");
    std::filesystem::create_directories(dir);
    // Measures a whole run from start-up to exit, so one measurement says little. Taking a run of
    // 1 frame from one of 61 leaves 60 frames, which is 60 / 60 = 1 second.
    auto timed = [&](int frames) {
        auto t0 = std::chrono::steady_clock::now();
        ProgramRun run = runProgram("--scene board --frames " + std::to_string(frames) + " --store " +
                                    (dir / "store.sqlite").string());
        EXPECT_EQ(run.code, 0) << run.err;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    // The start-up to subtract is the quicker of two: on a loaded machine one
    // slow start-up would otherwise eat into the second that pacing adds.
    double one = std::min(timed(1), timed(1)), sixtyOne = timed(61);
    // Not quite a second: the frames behind after a slow first frame (up to
    // FramePacer::kMaxCatchUp) are caught up at once, and the two runs' start-ups differ.
    EXPECT_GE(sixtyOne - one, 0.8);
    std::filesystem::remove_all(dir);
}

TEST(WindowProgram, WithoutADisplayItSaysSoOnceAndExits1) {
    // Removes both display variables and holds SDL to its X11 driver, so that it cannot fall back
    // to a driver that needs no display.
    ProgramRun run = runProgram("--scene board --frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_EQ(run.code, kExitFailure);
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    // Exactly one line end: the message fits on one line and is not repeated by another layer.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// The scene loads on a second thread while the window opens: whichever
// fails says so in one message, and a window that did not open is all a
// run says (no trace, no scene message), as when one followed the other.
TEST(WindowProgram, ALoadAndAWindowThatFailSayOneThing) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11";
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    auto input = testsupport::uniqueTempPath("tumble-failing") += ".input";
    std::ofstream(input) << "";
    const std::string scripted = " --frames 1 --input " + input.string();
    struct Case {
        std::string args, env;
        bool needsDisplay;
        int code;
        std::string said;
    };
    const Case cases[] = {
        {"--scene nosuch" + scripted, "SDL_AUDIODRIVER=dummy", true, kExitBadInput, "unknown scene 'nosuch'"},
        {"--scene nosuch" + scripted, noDisplay, false, kExitFailure, "--headless"},
        {"--scene board" + scripted, noDisplay, false, kExitFailure, "--headless"},
    };
    for (const Case& c : cases) {
        if (c.needsDisplay && !display) continue;
        ProgramRun run = runProgram(c.args, c.env);
        EXPECT_EQ(run.code, c.code) << c.env << ' ' << c.args << '\n' << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        if (c.code == kExitFailure) {
            EXPECT_EQ(run.out, "") << "a run without a window printed a trace";
        }
    }
    std::filesystem::remove(input);
}

}  // namespace

namespace {

// The bounding box of the pixels that look like the framed board (red).
PixelRect redBox(const Picture& pic) {
    // Starts inside out, so the first red pixel sets all four sides. If none is found x0 stays
    // greater than x1, which the caller checks before it uses the box.
    PixelRect box{1e9f, 1e9f, -1e9f, -1e9f};
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            Rgb c = pic.at(float(x), float(y));
            // Red has to be more than twice each other channel with 20 to spare: (120, 40, 40)
            // passes, as 120 > 100, but (120, 60, 60) does not, as it would need more than 140.
            if (c[0] > 90 && c[0] > 2 * c[1] + 20 && c[0] > 2 * c[2] + 20) {
                // The far sides take x + 1 and y + 1 so that the box covers whole pixels: a single
                // one at (5, 7) gives 5 to 6 by 7 to 8, a width of 1 and not 0.
                box = {std::min(box.x0, float(x)), std::min(box.y0, float(y)), std::max(box.x1, float(x + 1)),
                       std::max(box.y1, float(y + 1))};
            }
        }
    return box;
}

TEST(Window, AFramedCameraFitsItsBoardBetweenTheBarsAtAnyShape) {
    Harness h;
    OPEN_OR_SKIP(h, "framed");
    // Portrait, wide, nearly square and square, all in one window that is resized each time, so a
    // camera that fits only at the start would fail from the second shape on.
    for (auto [w, hh] : {std::pair{360, 640}, {800, 450}, {640, 480}, {500, 500}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hh));
        SDL_SetWindowSize(h.window.sdlWindow(), w, hh);
        h.frames(3);
        Picture pic = grab(h.window);
        PixelRect top = rectOf(h, "Canvas/Top"), bottom = rectOf(h, "Canvas/Bottom");
        PixelRect board = redBox(pic);
        ASSERT_LT(board.x0, board.x1) << "no board on screen";
        // Inside the window and clear of the bars...
        EXPECT_GE(board.x0, 1);
        // A pixel free on each side shows that the board ends inside the picture and is not cut
        // off by its edge.
        EXPECT_LE(board.x1, float(pic.width) - 1);
        // With y up, y1 is the upper edge of the bottom bar and y0 the lower edge of the top bar.
        EXPECT_GE(board.y0, bottom.y1);
        EXPECT_LE(board.y1, top.y0);
        // ... and filling the space between them one way or the other.
        float band = top.y0 - bottom.y1;
        // Which direction limits the board depends on the window's shape, so one of the two is
        // enough. In a picture 360 wide, the board has to be wider than 288 or fill more than 80%
        // of the band's height.
        EXPECT_TRUE(board.width() > 0.8f * float(pic.width) || board.height() > 0.8f * band)
            << board.width() << " x " << board.height() << " in " << pic.width << " x " << band;
        // Centred across.
        EXPECT_NEAR(board.center().x, float(pic.width) / 2, float(pic.width) * 0.03f);
    }
}

}  // namespace
