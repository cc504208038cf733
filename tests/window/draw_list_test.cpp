// The renderer's gathering step, without a window: a look that a game
// declares reaches the instances (its surface row, glow, parts, motions and
// confetti), a name that no game declares draws as a plain shape, and every
// shape the games build names a look they declare.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "app/session.h"
#include "platform/draw_list.h"
#include "runtime/scene.h"
#include "runtime/visual.h"
#include "support/recording_trace.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

// Builds small scenes, gathers them into a DrawList at chosen scene times, and reads the instances
// back by position, group and surface row. A test adds looks to the LookScene's table, places
// boxes whose marks name those looks, then gathers. The list carries state from one gather to the
// next (when a shape came in, where it stood, whether an emitter has gone off), so the tests of
// motion and confetti gather in rising time and change the objects between calls. The last test
// gathers nothing: it opens the games themselves from kRoot and looks up the marks of their
// scenes.
const std::filesystem::path& kRoot = testsupport::kRepoRoot;
// One fixed eye for all gathers, so a difference between two results comes from the scene or the
// time and not from the view.
constexpr Vec3 kEye{0, 6, -6};

// A scene of boxes in looks of the test's own, gathered at given scene times.
struct LookScene {
    // Declared before the scene, which is given its address: members are destroyed in reverse
    // order, so the table outlives the scene that points at it.
    LookTable looks;
    Scene scene;
    DrawList list;

    // The scene gets a pointer, so looks that a test adds later are found at the next gather. A
    // copied LookScene would still point at the first one's table.
    LookScene() { scene.setLooks(&looks); }
    // Places the object, not the shape's own centre, at the given point. The returned Visual also
    // leads to its object, through which tests move, turn or hide the box between gathers.
    Visual* box(const std::string& name, std::string mark, Vec3 at, Vec3 size = {1, 0.2f, 1}) {
        GameObject* o = scene.createObject(name);
        o->setPosition(at);
        auto* v = o->addComponent<Visual>();
        v->size = size;
        v->color = {0.8f, 0.6f, 0.4f, 1};
        v->mark = std::move(mark);
        return v;
    }
    void gather(double time = 0) { list.gather(scene, time, kEye); }

    // The instances of a group (all shapes), and the one centred at `at`.
    std::vector<DrawInstance> group(int g) const {
        std::vector<DrawInstance> out;
        // A group's instances lie in one run per shape, given by first and count. The runs are
        // joined in shape order, and within a run the list's order is kept.
        for (int s = 0; s < kDrawShapes; ++s)
            for (std::size_t i = 0; i < list.count(g, s); ++i) out.push_back(list.instances()[list.first(g, s) + i]);
        return out;
    }
    // Compares the translation, elements 12 to 14 of the column-major matrix, axis by axis, and
    // gives the first match or null. The pointer leads into the list's own instances, so look the
    // instance up again after another gather.
    const DrawInstance* at(Vec3 p, float tolerance = 1e-4f) const {
        for (const DrawInstance& in : list.instances())
            if (std::fabs(in.model[12] - p.x) < tolerance && std::fabs(in.model[13] - p.y) < tolerance &&
                std::fabs(in.model[14] - p.z) < tolerance)
                return &in;
        return nullptr;
    }
    int groupOf(const DrawInstance* in) const {
        // The index comes from pointer subtraction, so the argument must point into this list's
        // instances; a copy, such as one from group(), would give a meaningless index. An index
        // outside every run gives -1.
        std::size_t i = std::size_t(in - list.instances().data());
        for (int g = 0; g < kDrawGroups; ++g)
            for (int s = 0; s < kDrawShapes; ++s)
                if (i >= list.first(g, s) && i < list.first(g, s) + list.count(g, s)) return g;
        return -1;
    }
    // style[0] holds the row number as a float. at() throws if the number is past the table, so a
    // wrong index fails the test instead of reading stray memory.
    const SurfaceRow& row(const DrawInstance* in) const { return list.surfaces().at(std::size_t(in->style[0])); }
};

// Fills the first decal slot and leaves the others at their defaults, which the ring case relies
// on when it expects the second shape's kind to be 0.
Look withDecal(DecalShape shape) {
    Look look;
    look.surface.decal.shapes[0] = shape;
    return look;
}

TEST(DrawList, ADeclaredSurfaceReachesTheInstanceAndItsRow) {
    struct Case {
        const char* name;
        Look look;
        Vec3 size;
        int group;  // a decal on a box goes to the program that draws decals
        std::function<void(const DrawInstance&, const SurfaceRow&)> check;
    };
    Look stripes, glow;
    stripes.surface.stripes = 2.5f;
    stripes.surface.stripeShade = 0.6f;
    glow.surface.glow = 0.4f;
    const Case cases[] = {
        {"a ring on a box", withDecal({DecalShape::Kind::Circle, 0.3f, 0.3f, 0.05f, 0}), {1, 0.2f, 1}, kStillDecalGroup,
         [](const DrawInstance&, const SurfaceRow& r) {
             // Exact comparison is right here: the values are carried over into the row without
             // arithmetic, and the kind is a small whole number.
             EXPECT_EQ(r.shapes[0][0], float(int(DecalShape::Kind::Circle)));
             EXPECT_EQ(r.shapes[0][1], 0.3f);
             EXPECT_EQ(r.shapes[0][3], 0.05f);
             EXPECT_EQ(r.shapes[1][0], 0.0f) << "the second shape is none";
         }},
        {"an arrow a quarter turn round", withDecal({DecalShape::Kind::Arrow, 0, 0, 0, 90}), {1, 0.2f, 1},
         kStillDecalGroup,
         [](const DrawInstance&, const SurfaceRow& r) {
             // turns holds the cosine and sine of the angle. A plain float cosine of 90 degrees
             // comes out as a tiny non-zero number, so this holds only if quarter turns are
             // treated exactly.
             EXPECT_EQ(r.turns[0], 0.0f);  // exactly: a symbol turned by a quarter keeps its pixels
             EXPECT_EQ(r.turns[1], 1.0f);
         }},
        {"stripes", stripes, {1, 0.2f, 1}, kStillGroup,
         [](const DrawInstance&, const SurfaceRow& r) {
             EXPECT_EQ(r.surface[0], 2.5f);
             EXPECT_EQ(r.surface[1], 0.6f);
         }},
        {"a glow needs no row", glow, {1, 0.2f, 1}, kStillGroup,
         [](const DrawInstance& in, const SurfaceRow&) {
             // Glow travels in the instance itself, in style[1], so the row number stays 0, the
             // same as for a shape without a look.
             EXPECT_EQ(in.style[0], 0.0f);
             EXPECT_EQ(in.style[1], 0.4f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so the name "look" can be declared anew and no motion state
        // carries over from the case before.
        LookScene s;
        s.looks.add("look", c.look);
        s.box("shape", "look", {2, 0, 3}, c.size);
        s.gather();
        const DrawInstance* in = s.at({2, 0, 3});
        ASSERT_TRUE(in);
        EXPECT_EQ(s.groupOf(in), c.group);
        c.check(*in, s.row(in));
    }
}

TEST(DrawList, AnUnknownLookDrawsAsAPlainShape) {
    LookScene s;
    s.looks.add("ring", withDecal({DecalShape::Kind::Circle, 0.3f, 0.3f, 0.05f, 0}));
    s.box("plain", "", {0, 0, 0});
    s.box("unknown", "no-such-look", {5, 0, 0});
    s.gather();
    const DrawInstance *plain = s.at({0, 0, 0}), *unknown = s.at({5, 0, 0});
    ASSERT_TRUE(plain && unknown);
    EXPECT_EQ(s.groupOf(unknown), kStillGroup);
    // The two boxes may differ in x alone. Setting the copy's x from 5 back to 0 lets one byte
    // comparison cover the colour, style and extent too, including fields added to DrawInstance
    // later.
    DrawInstance moved = *unknown;
    moved.model[12] = 0;
    EXPECT_EQ(std::memcmp(&moved, plain, sizeof moved), 0) << "the same instance as a shape without a mark";

    // Without any looks at all a declared name draws plain too.
    Scene bare;
    // This scene is never given a table, so the lookup has to cope with having none, not just with
    // a missing name.
    GameObject* o = bare.createObject("ring");
    o->addComponent<Visual>()->mark = "ring";
    DrawList list;
    list.gather(bare, 0, kEye);
    ASSERT_EQ(list.instances().size(), 1u);
    EXPECT_EQ(list.instances()[0].style[0], 0.0f);
    EXPECT_EQ(list.count(kStillGroup, kDrawBox), 1u);
}

TEST(DrawList, PartsAreDrawnInPlaceOfTheShapeInTheObjectsRotation) {
    LookScene s;
    Look look;
    LookPart frame, pit;
    frame.center = {0.4f, 0, 0};
    frame.size = {0.1f, 0.2f, 1};
    frame.surface.glow = 0.3f;
    pit.center = {0, -0.5f, 0};
    pit.surface.glowEdge = 0.2f;
    pit.castsShadow = false;
    look.parts = {frame, pit};
    s.looks.add("framed", look);
    Visual* v = s.box("framed", "framed", {3, 0, 0});
    // If the shape's centre were added to the parts, the pit would be found at y 4.5 instead of
    // -0.5.
    v->center = {0, 5, 0};  // the parts go by the object, not by its shape
    v->gameObject().setRotation(Quat::euler({0, 90, 0}));
    s.gather();

    ASSERT_EQ(s.list.instances().size(), 2u) << "the shape itself is not drawn";
    // Worked out with the same Quat as the object's rotation, so the test does not depend on which
    // way a positive turn goes. Unrotated, the frame would stand at x 3.4.
    const Vec3 turned = Quat::euler({0, 90, 0}) * Vec3{0.4f, 0, 0};
    const DrawInstance* f = s.at(Vec3{3, 0, 0} + turned);
    const DrawInstance* p = s.at({3, -0.5f, 0});
    ASSERT_TRUE(f && p);
    EXPECT_EQ(s.groupOf(f), kStillGroup);
    EXPECT_EQ(f->style[1], 0.3f);
    EXPECT_EQ(s.groupOf(p), kNoShadowGroup);
    // The edge glow is read from the surface row, unlike the frame's plain glow, which sits in the
    // instance's style.
    EXPECT_EQ(s.row(p).surface[2], 0.2f);
}

TEST(DrawList, AppearingShapesComeInAndJumpingOnesAgain) {
    struct Case {
        const char* name;
        // In order: the seconds it takes, the height it starts from, the curve, and the distance
        // from which a move counts as a jump. Halfway, EaseOut leaves (1 - 0.5)^3 = 0.125 of the
        // height, so -1.2 becomes -0.15; EaseIn leaves 1 - 0.5^2 = 0.75, so 2 becomes 1.5.
        Appear appear;
        double time;
        float y;  // of the instance, the shape's place being y = 0
    } cases[] = {
        {"rising, at the start", {0.5f, -1.2f, Appear::Curve::EaseOut, 0}, 0, -1.2f},
        {"rising, halfway: slowing", {0.5f, -1.2f, Appear::Curve::EaseOut, 0}, 0.25, -1.2f * 0.125f},
        {"rising, done", {0.5f, -1.2f, Appear::Curve::EaseOut, 0}, 0.6, 0},
        {"dropping, halfway: speeding", {0.4f, 2, Appear::Curve::EaseIn, 0}, 0.2, 2 * 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookScene s;
        Look look;
        look.appear = c.appear;
        s.looks.add("in", look);
        s.box("shape", "in", {0, 0, 0});
        // Steps at 60 frames a second as a running game would. The first gather, at time 0, starts
        // the motion; at c.time 0 the loop is empty and the gather below is the first.
        for (double t = 0; t < c.time; t += 1.0 / 60) s.gather(t);
        s.gather(c.time);
        const DrawInstance* in = s.at({0, c.y, 0}, 1e-3f);
        ASSERT_TRUE(in) << "no instance at y " << c.y;
        EXPECT_EQ(s.groupOf(in), c.y != 0 ? kMovingGroup : kStillGroup) << "a shape coming in moves";
    }

    // A shape put somewhere far drops in again; a step does not; one that was
    // away for a frame appears anew.
    LookScene s;
    Look block;
    // The last value, 1.5, is the jump distance: the move from x 0 to 1 stays under it, the move
    // from 1 to 5 is over it. A new drop starts 2 above the place, hence y 3 for a block at y 1.
    block.appear = {0.3f, 2, Appear::Curve::EaseIn, 1.5f};
    s.looks.add("block", block);
    Visual* v = s.box("block", "block", {0, 1, 0});
    s.gather(0);
    s.gather(1);
    ASSERT_TRUE(s.at({0, 1, 0}));
    v->gameObject().setPosition({1, 1, 0});
    s.gather(1.1);
    EXPECT_TRUE(s.at({1, 1, 0})) << "a roll's step is no jump";
    v->gameObject().setPosition({5, 1, 0});
    s.gather(1.2);
    EXPECT_TRUE(s.at({5, 3, 0})) << "put somewhere: it drops in from above";
    // Lets the drop begun at 1.2 finish its 0.3 seconds, so that finding y 3 again at 2.2 can only
    // come from a new one.
    s.gather(2);
    v->gameObject().setActive(false);
    s.gather(2.1);
    v->gameObject().setActive(true);
    s.gather(2.2);
    EXPECT_TRUE(s.at({5, 3, 0})) << "back after a frame away";
}

TEST(DrawList, ACrumblingShapeShrinksAndDarkensAsItFalls) {
    LookScene s;
    Look look;
    // Crumbling starts 0.05 down and runs over the next 2.5, with a least scale of 0.05 and a
    // darkening of 0.5. At y -1.3 the progress is (1.3 - 0.05) / 2.5 = 0.5, so the scale is 1 -
    // 0.5 = 0.5 and the colour factor 1 - 0.5 * 0.5 = 0.75.
    look.crumble = {-0.05f, 2.5f, 0.05f, 0.5f};
    s.looks.add("crumbles", look);
    Visual* v = s.box("tile", "crumbles", {0, 0, 0});
    s.gather(0);
    ASSERT_TRUE(s.at({0, 0, 0}));
    EXPECT_EQ(s.list.instances()[0].extent[0], 1.0f) << "not before it falls";
    v->gameObject().setPosition({0, -1.3f, 0});  // halfway down its fall
    s.gather(0.1);
    const DrawInstance* in = s.at({0, -1.3f, 0});
    ASSERT_TRUE(in);
    EXPECT_NEAR(in->extent[0], 0.5f, 1e-5f);
    EXPECT_NEAR(in->color[0], 0.8f * 0.75f, 1e-5f);
    v->gameObject().setPosition({0, -40, 0});
    // Far past the end of the fall, the progress would give a scale below zero; the least scale
    // holds it at 0.05.
    s.gather(0.2);
    EXPECT_NEAR(s.list.instances()[0].extent[0], 0.05f, 1e-6f) << "never below its least";
}

TEST(DrawList, ASetterOverAnEmitterSetsOffConfettiOnceUntilItLeaves) {
    LookScene s;
    Look emitter;
    Confetti& c = emitter.confetti;
    c.by = "setter";
    // The setter must be within 0.35 sideways and below 0.9 in height to set off a burst. The
    // emitter is ready again once the setter rises past 0.97 or goes out of reach; the gap between
    // 0.9 and 0.97 keeps a setter hovering at the edge from firing repeatedly.
    c.reach = 0.35f;
    c.depth = 0.9f;
    c.rearm = 0.97f;
    c.count = 8;
    c.colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    c.seconds = 1;
    c.size = 0.1f;
    s.looks.add("emitter", emitter);
    s.looks.add("setter", {});
    s.box("goal", "emitter", {0, 0, 0});
    Visual* setter = s.box("setter", "setter", {0, 1, 0});
    // Both boxes cast shadows, so whatever stands in the no-shadow group is confetti.
    auto pieces = [&] { return s.group(kNoShadowGroup).size(); };

    double t = 0;
    // Moves the setter, lets 0.1 seconds pass and counts the pieces in the air. The calls build on
    // each other, so their order matters.
    auto at = [&](Vec3 p) {
        setter->gameObject().setPosition(p);
        s.gather(t += 0.1);
        return pieces();
    };
    EXPECT_EQ(at({0, 1, 0}), 0u) << "above, not sunk";
    EXPECT_EQ(at({0.5f, 0.5f, 0}), 0u) << "beside it";
    EXPECT_EQ(at({0.1f, 0.8f, 0}), 8u) << "sinking into it";
    EXPECT_EQ(at({0.1f, 0.5f, 0}), 8u) << "no second burst while it stays";
    t += 2;  // the pieces are gone
    // Height 0.95 is above the trigger depth but below the rearm height, so the emitter stays
    // spent and the next sinking gives nothing.
    EXPECT_EQ(at({0.1f, 0.95f, 0}), 0u);
    EXPECT_EQ(at({0.1f, 0.5f, 0}), 0u) << "not risen out: still the first";
    EXPECT_EQ(at({3, 0.5f, 0}), 0u);
    EXPECT_EQ(at({0.1f, 0.5f, 0}), 8u) << "left and came back";
    const std::vector<DrawInstance> burst = s.group(kNoShadowGroup);
    // Relies on the pieces keeping the order they were thrown in: the first takes red, the second
    // blue.
    EXPECT_EQ(burst[0].color[0], 1.0f);
    EXPECT_EQ(burst[1].color[2], 1.0f) << "colours taken in turn";
}

// The player asked for less motion: what would rise in or drop in is in
// its place at once, and a sinking setter throws no confetti.
TEST(DrawList, WithReducedMotionShapesAppearInPlaceAndNoConfettiFlies) {
    LookScene s;
    s.scene.setReducedMotion(true);
    Look rising, emitter;
    rising.appear = {0.5f, -1.2f, Appear::Curve::EaseOut, 1.5f};
    emitter.confetti.by = "setter";
    // The confetti numbers and the setter's move to (0.1, 0.8) are those that give eight pieces in
    // the test above, so a count of zero here is due to reduced motion.
    emitter.confetti.reach = 0.35f;
    emitter.confetti.depth = 0.9f;
    emitter.confetti.rearm = 0.97f;
    emitter.confetti.count = 8;
    emitter.confetti.colors = {{1, 0, 0, 1}};
    emitter.confetti.seconds = 1;
    emitter.confetti.size = 0.1f;
    s.looks.add("in", rising);
    s.looks.add("emitter", emitter);
    s.looks.add("setter", {});
    Visual* tile = s.box("tile", "in", {0, 0, 3});
    s.box("goal", "emitter", {0, 0, 0});
    Visual* setter = s.box("setter", "setter", {0, 1, 0});
    s.gather(0);
    EXPECT_TRUE(s.at({0, 0, 3})) << "no rise";
    // A move of 6, well over the jump distance of 1.5, which would otherwise start the tile again
    // from 1.2 below.
    tile->gameObject().setPosition({0, 0, 9});
    setter->gameObject().setPosition({0.1f, 0.8f, 0});
    s.gather(0.1);
    EXPECT_TRUE(s.at({0, 0, 9})) << "no drop after a jump";
    EXPECT_EQ(s.group(kNoShadowGroup).size(), 0u) << "no confetti";
}

TEST(DrawList, TheNeighboursOfAPatternTurnApart) {
    LookScene s;
    Look cracks = withDecal({DecalShape::Kind::Cracks, 0, 0, 0.01f, 0});
    cracks.surface.decal.turnsWithPlace = true;
    s.looks.add("cracks", cracks);
    s.box("a", "cracks", {0, 0, 0});
    s.box("b", "cracks", {1, 0, 0});
    s.gather();
    ASSERT_TRUE(s.at({0, 0, 0}) && s.at({1, 0, 0}));
    // Both boxes share one look, so the turn that sets them apart has to travel in the instance,
    // in style[2]. This compares one pair of neighbours and does not show that every pair differs.
    EXPECT_NE(s.at({0, 0, 0})->style[2], s.at({1, 0, 0})->style[2]);
}

// Every shape a game builds (its boards expanded, its block, its screens)
// names a look the game declares, or none: a new tile kind without its look
// would draw as a plain box.
TEST(DrawList, EveryMarkOfTheGamesNamesADeclaredLook) {
    for (const char* game : {"block", "paint", "classic"}) {
        SCOPED_TRACE(game);
        // Declared before the session, which is handed its address, so it is destroyed after it.
        testsupport::RecordingTrace trace;
        Session session;
        AppOptions options;
        options.headless = true;
        options.game = game;
        std::ostringstream err;
        ASSERT_EQ(openSession(options, kRoot, &trace, err, session), kExitOk) << err.str();
        int marked = 0;
        // A std::function because the lambda calls itself. It does not ask whether an object is
        // active, so hidden screens are checked as well, and EXPECT rather than ASSERT lets one
        // run report every undeclared mark.
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            for (const auto& c : o.components())
                if (auto* v = dynamic_cast<const Visual*>(c.get()); v && !v->mark.empty()) {
                    ++marked;
                    EXPECT_TRUE(session.registry.looks().find(v->mark)) << o.name() << ": mark \"" << v->mark << '"';
                }
            for (const GameObject* child : o.children()) walk(*child);
        };
        for (const GameObject* root : session.scene->roots()) walk(*root);
        if (std::string(game) == "block") {
            // Without this floor the test would also pass if the walk found no marks at all.
            EXPECT_GT(marked, 1000) << "every level's tiles";
        }
    }
}

}  // namespace
