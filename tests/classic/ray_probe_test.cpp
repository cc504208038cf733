// The ray probe: an unbounded ray along the object's up axis each frame, a
// cyan line to the hit point and the hit object's name, nothing on a miss.

#include <sstream>

#include "classic/lamp.h"
#include "classic/ray_cast_check.h"
#include "pivot_world.h"
#include "runtime/visual.h"

using namespace pivotworld;

namespace {

struct ProbeCase {
    const char* name;
    Vec3 probeAt, probeEuler;
    Vec3 boxAt;  // a unit box named "Target"
    bool hits;
    Vec3 end;    // of the line, where the ray meets the box
};

const ProbeCase kProbes[] = {
    // A lower face at y = 3 above a probe at (10, 0, 0).
    {"straightUp", {10, 0, 0}, {0, 0, 0}, {10, 3.5f, 0}, true, {10, 3, 0}},
    // Turned +90 about z, the up axis points along -x.
    {"turnedAboutZ", {0, 0, 0}, {0, 0, 90}, {-5, 0, 0}, true, {-4.5f, 0, 0}},
    {"nothingAbove", {0, 0, 0}, {0, 0, 0}, {5, 3, 0}, false, {}},
    {"boxBehindTheTurnedProbe", {0, 0, 0}, {0, 0, 90}, {5, 0, 0}, false, {}},
};

TEST(RayProbe, LinesToTheHitAndTheNameEveryFrame) {
    for (const ProbeCase& c : kProbes) {
        SCOPED_TRACE(c.name);
        PivotWorld w;
        GameObject* probe = w.scene->createObject("Probe");
        probe->setPosition(c.probeAt);
        probe->setEulerAngles(c.probeEuler);
        probe->addComponent<RayCastCheck>();
        GameObject* target = w.scene->createObject("Target");
        target->setPosition(c.boxAt);
        target->addComponent<BoxCollider>();
        w.frames(3);

        std::vector<std::string> lines, logs;
        for (auto& l : w.trace.lines) {
            if (l.kind == "line") lines.push_back(l.text);
            if (l.kind == "log") logs.push_back(l.text);
        }
        if (!c.hits) {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(logs.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 3u);
        for (const std::string& line : lines) {
            // "x y z  x y z  r g b a  duration": start, end, colour, one frame.
            std::istringstream in(line);
            Vec3 start, end;
            Color color;
            float duration = -1;
            in >> start.x >> start.y >> start.z >> end.x >> end.y >> end.z >> color.r >> color.g >> color.b >>
                color.a >> duration;
            expectNear(start, c.probeAt);
            expectNear(end, c.end);
            EXPECT_EQ(color, (Color{0, 1, 1, 1}));
            EXPECT_EQ(duration, 0.0f);
        }
        EXPECT_EQ(logs, std::vector<std::string>(3, "Target"));
    }
}

TEST(RayProbe, SeesTheBlockOnlyWhileItPassesAbove) {
    PivotWorld w;
    GameObject* probe = w.scene->createObject("Probe");
    probe->setPosition({2, -1.6f, 0});
    probe->addComponent<RayCastCheck>();
    w.frames(2);
    EXPECT_TRUE(w.lines("log").empty());
    w.roll('R');  // lying over the cells at 1 and 2
    EXPECT_EQ(w.lines("log").back(), "Block");
    std::size_t seen = w.lines("log").size();
    w.roll('R');  // upright on the cell at 3: the ray misses again
    w.trace.lines.clear();
    w.frames(2);
    EXPECT_TRUE(w.lines("log").empty()) << "hits seen before: " << seen;
}

// The lamp on the probe lights while the block lies above it, goes dark
// once it has crossed, and ignores any other object above it.
TEST(ProbeLamp, LitWhileTheBlockIsAbove) {
    PivotWorld w;
    GameObject* probe = w.scene->createObject("Probe");
    probe->setPosition({2, -1.6f, 0});
    auto* lamp = probe->addComponent<Lamp>();
    lamp->bulb = probe->addComponent<Visual>();
    GameObject* plank = w.scene->createObject("Other");  // not the block: a collider without the tag
    plank->setPosition({5, 0.5f, 0});
    plank->addComponent<BoxCollider>();
    GameObject* overOther = w.scene->createObject("Probe2");
    overOther->setPosition({5, -1.6f, 0});
    auto* otherLamp = overOther->addComponent<Lamp>();
    otherLamp->bulb = overOther->addComponent<Visual>();
    w.block->setTag("End");

    struct Step {
        char roll;  // 0: none
        bool lit;
    };
    const Step steps[] = {{0, false}, {'R', true}, {'R', false}, {'L', true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("after ") + (s.roll ? s.roll : '-'));
        if (s.roll) w.roll(s.roll);
        w.frames(2);
        EXPECT_EQ(lamp->lit(), s.lit);
        EXPECT_EQ(lamp->bulb->color, s.lit ? lamp->onColor : lamp->offColor);
        EXPECT_EQ(lamp->bulb->mark, s.lit ? lamp->onMark : "");
        EXPECT_FALSE(otherLamp->lit());
        EXPECT_EQ(otherLamp->bulb->color, otherLamp->offColor);
    }
}

}  // namespace
