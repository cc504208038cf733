#pragma once
// The CPU half of drawing a scene, with no GL in it (tests and benchmarks
// run it without a window): every active Visual becomes instances of a unit
// shape in the look its `mark` names (runtime/look.h; a name the scene's
// looks lack draws plain), sorted into the groups the renderer draws them
// in, with the drawing-only motions and the confetti of those looks. Looks
// whose surface needs more than a glow get a row of the surface table that
// the shaders read; an instance names its row.
//
// Motion needs memory across frames: a shape's track (where it was, how long
// it has stood still, when it appeared) lives while it is drawn every frame,
// so a shape that comes back after a frame away appears anew.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/look.h"
#include "runtime/math.h"

namespace tumble {

class Scene;
class Visual;

// One instance of a unit shape, as the shaders read it.
struct DrawInstance {
    float model[16];
    float color[4];
    float extent[4];  // world size of the unit shape (xyz), shape kind (w)
    float style[4];   // surface row, glow, the decal's quarter turns, unused
};

enum DrawShape { kDrawBox = 0, kDrawSphere, kDrawQuad, kDrawShapes };

// Groups, in the order they lead the instance list: the still casters, the
// moving casters, each plain and with decals (a second program draws
// those), then the shapes that cast no shadow. Transparent shapes follow,
// back to front.
enum DrawGroup { kStillGroup = 0, kStillDecalGroup, kMovingGroup, kMovingDecalGroup, kNoShadowGroup, kDrawGroups };

struct DrawBounds {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    bool empty() const { return lo.x > hi.x; }
    void add(const DrawBounds& b);
};

// A row of the surface table: (stripes a unit, stripe shade, glow edge, 0);
// the decal's two shapes (kind, halfX, halfZ, line); their turns as
// directions (x0, z0, x1, z1).
struct SurfaceRow {
    float surface[4];
    float shapes[Decal::kShapes][4];
    float turns[4];
};

class DrawList {
public:
    // Frames a shape must stay put before its shadow joins the still map.
    static constexpr int kStillFrames = 45;
    // Row 0 and one a surface the looks may have.
    static constexpr int kSurfaceRows = LookTable::kMaxSurfaces + 1;

    // Walks the scene at scene time `time` (seconds) with the eye at `eye`,
    // which orders the transparent shapes.
    void gather(const Scene& scene, double time, Vec3 eye);

    const std::vector<DrawInstance>& instances() const { return instances_; }
    std::size_t first(int group, int shape) const { return first_[group][shape]; }
    std::size_t count(int group, int shape) const { return count_[group][shape]; }
    // The transparent instances follow from here, one draw each, of these shapes.
    std::size_t transparentFirst() const { return transparentFirst_; }
    const std::vector<int>& transparentShapes() const { return transparentShapes_; }
    const DrawBounds& stillBounds() const { return stillBounds_; }
    const DrawBounds& movingBounds() const { return movingBounds_; }

    // Row 0 is plain. Changes only when the scene's looks do; the version
    // tells when.
    const std::vector<SurfaceRow>& surfaces() const { return surfaces_; }
    std::uint64_t surfacesVersion() const { return surfacesVersion_; }

private:
    // A look as drawn: its rows, and whether it sets off some burst.
    struct Entry {
        std::string name;
        const Look* look = nullptr;
        int surface = 0;
        std::vector<int> partSurfaces;
        bool setsOff = false;
    };
    struct Track {
        Vec3 position;
        int still = 0;            // frames since it last moved
        std::uint64_t seen = 0;   // the last gather() that drew it
        double appeared = -1;     // scene time its appear motion began; < 0: none
        bool celebrated = false;  // it has set off a burst and not left since
        // Its mark and shape as last read, so that a frame compares one name
        // of each instead of searching the tables (game code may change them).
        std::string markName, shapeName;
        const Entry* entry = nullptr;  // nullptr: plain
        int shape = 0;
        std::uint64_t looksVersion = 0;
    };
    struct Particle {
        Vec3 origin, velocity;
        Color color;
        double born;
        float spin, seconds, size, fall, glow;
    };
    struct Transparent {
        DrawInstance instance;
        int shape;
        float depth;
    };
    struct Placed {
        const Entry* entry;
        const Visual* visual;
        Vec3 at;
    };

    void useLooks(const LookTable* looks);
    int addSurface(const Surface& s);
    void emit(const DrawInstance& in, int shape, bool moving, float eyeDistance, bool castsShadow, bool decal);
    void burst(const Confetti& b, Vec3 at, double time);

    std::vector<DrawInstance> instances_;
    std::size_t first_[kDrawGroups][kDrawShapes]{}, count_[kDrawGroups][kDrawShapes]{};
    std::size_t transparentFirst_ = 0;
    std::vector<DrawInstance> scratch_[kDrawGroups][kDrawShapes];
    std::vector<Transparent> transparent_;
    std::vector<int> transparentShapes_;
    DrawBounds stillBounds_, movingBounds_;

    const LookTable* looks_ = nullptr;
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<SurfaceRow> surfaces_;
    std::uint64_t surfacesVersion_ = 0;

    std::unordered_map<const Visual*, Track> tracks_;
    std::vector<Placed> emitters_, setters_;
    std::vector<Particle> particles_;
    std::uint64_t gathered_ = 0;
};

}  // namespace tumble
