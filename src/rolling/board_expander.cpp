#include "rolling/board_expander.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "boards/board_build.h"
#include "boards/board_file.h"
#include "rolling/breakable.h"
#include "rolling/level.h"
#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/visual.h"

namespace tumble::board {

namespace {

// Colours: tiles light, hazards and special tiles apart from them and from
// each other in lightness as well as in hue.
constexpr Color kTile{0.82f, 0.80f, 0.76f, 1};
constexpr Color kStart{0.66f, 0.78f, 0.92f, 1};
constexpr Color kFragile{0.93f, 0.58f, 0.18f, 1};
constexpr Color kPit{0.06f, 0.06f, 0.09f, 1};
constexpr Color kIn{0.32f, 0.16f, 0.50f, 1};
constexpr Color kExit{0.78f, 0.68f, 0.94f, 1};
constexpr Color kShrink{0.05f, 0.38f, 0.40f, 1};
constexpr Color kGrow{0.62f, 0.92f, 0.58f, 1};
constexpr Color kSlide{0.22f, 0.42f, 0.84f, 1};
constexpr Color kTrigger{0.98f, 0.86f, 0.22f, 1};
constexpr Color kRevealed{0.96f, 0.93f, 0.66f, 1};
constexpr Color kWall{0.42f, 0.13f, 0.12f, 1};
constexpr Color kHint{0.90f, 0.16f, 0.52f, 1};
constexpr Color kHintBadge{0.98f, 0.97f, 0.95f, 1};
constexpr Color kHintInk{0.42f, 0.04f, 0.24f, 1};
constexpr Color kBlock{0.20f, 0.26f, 0.58f, 1};  // as the block itself

// The badge floats just above the top of the standing block (y = 2).
constexpr float kBadgeHeight = 2.12f;

constexpr float kTileThickness = 0.2f;
constexpr float kTileSize = 0.96f;
constexpr float kInset = 0.05f;        // trigger volumes from cell borders
constexpr float kSensorInset = 0.25f;  // goal-sensor volumes from cell borders
// Tops of the goal-sensor volumes. The block's rod (0.1 thick) reaches 0.08
// below the tiles from the standing long block and 0.04 from the standing
// cube. One 9-degree step before a roll stands the block up, its lowest
// corner is still 0.0086 below the tile top for the long block and 0.031
// above it for the cube, so a special tile only acts on a block standing
// square: its top lies between those and the cube's reach. The hole's lies
// halfway between the two forms' reaches.
constexpr float kHoleTop = -0.06f;
constexpr float kSpecialTop = -0.025f;

void trigger(GameObject& o, float bottom, float top, float inset) {
    auto* c = o.addComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = {1 - 2 * inset, top - bottom, 1 - 2 * inset};
    c->center = {0, (top + bottom) / 2, 0};
}

void slab(GameObject& o, Color color, std::string mark) {
    visual(o, color, {kTileSize, kTileThickness, kTileSize}, {0, -kTileThickness / 2, 0}, "box", std::move(mark));
}

// A kill volume over an empty cell.
void killVolume(Scene& scene, GameObject& parent, const std::string& name, Pos p) {
    GameObject* k = child(scene, parent, name, local(p), "Die");
    trigger(*k, -0.6f, 1.6f, kInset);
}

// The slide tile's direction object (its name is the slide direction); the
// arrow itself is the tile's look (tile_looks.cpp).
void arrow(Scene& scene, GameObject& tile, Cell c) {
    GameObject* a = child(scene, tile, slideDirection(c), {0, 0, 0});
    child(scene, *a, "Head", {});
}

// A hint digit drawn flat in seven segments on `mark`, its top toward +z
// (the far side of the screen), so the marks read 1, 2, 3 along the way.
void digitMark(Scene& scene, GameObject& mark, int digit, Color ink, float y) {
    // Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left), g (middle).
    static const char* kLit[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    constexpr float kHalfW = 0.13f, kHalfH = 0.21f, kBar = 0.065f;
    struct Segment {
        char name;
        float x, z;
        bool across;  // along x
    };
    const Segment segments[] = {{'a', 0, kHalfH, true},       {'b', kHalfW, kHalfH / 2, false},
                                {'c', kHalfW, -kHalfH / 2, false}, {'d', 0, -kHalfH, true},
                                {'e', -kHalfW, -kHalfH / 2, false}, {'f', -kHalfW, kHalfH / 2, false},
                                {'g', 0, 0, true}};
    for (const Segment& seg : segments) {
        if (!std::strchr(kLit[digit % 10], seg.name)) continue;
        GameObject* bar = child(scene, mark, std::string("Segment ") + seg.name, {seg.x, y, seg.z});
        Vec3 size = seg.across ? Vec3{2 * kHalfW + kBar, 0.03f, kBar} : Vec3{kBar, 0.03f, kHalfH + kBar};
        visual(*bar, ink, size, {0, 0.015f, 0}, "box");
    }
}

// The cells' middle, as an offset from the first cell.
Vec3 middleOf(const std::vector<Pos>& cells) {
    float x = 0, z = 0;
    for (Pos c : cells) x += static_cast<float>(c.x - cells.front().x), z += static_cast<float>(c.z - cells.front().z);
    const float n = static_cast<float>(cells.size());
    return {x / n, 0, z / n};
}

// Step N of the way, readable wherever it falls: a badge above the block's
// height with the digit and, when `pose` is known, the block in that pose;
// and a glowing outline around the cells the block then covers.
void digitBadge(Scene& scene, GameObject& mark, int digit, Pos at, const SolutionStep* pose) {
    Vec3 middle;
    if (pose && !pose->cells.empty()) middle = local(pose->cells.front()) - local(at) + middleOf(pose->cells);
    GameObject* badge = child(scene, mark, "Badge", middle + Vec3{0, kBadgeHeight, 0});
    visual(*badge, kHintBadge, {0.92f, 0.05f, 0.58f}, {0, 0.025f, 0}, "box");
    digitMark(scene, *badge, digit, kHintInk, 0.05f);
    // Without a pose the digit has the plate to itself.
    if (!pose || pose->cells.empty()) return;
    for (GameObject* seg : badge->children()) seg->setLocalPosition(seg->localPosition() + Vec3{-0.2f, 0, 0});

    // The small block: 0.2 across, 0.4 long, as the block is 1 and 2.
    const bool lying = pose->cells.size() == 2;
    const bool alongX = lying && pose->cells[0].z == pose->cells[1].z;
    Vec3 size{0.2f, 0.2f, 0.2f};
    const char* name = "Cube";
    if (!pose->cube && !lying) size = {0.2f, 0.4f, 0.2f}, name = "Standing";
    if (lying && alongX) size = {0.4f, 0.2f, 0.2f}, name = "Lying along x";
    if (lying && !alongX) size = {0.2f, 0.2f, 0.4f}, name = "Lying along z";
    GameObject* pose3d = child(scene, *badge, std::string("Pose ") + name, {0.22f, 0.05f, 0});
    visual(*pose3d, kBlock, size, {0, size.y / 2, 0}, "box");

    // The outline, just outside the cells so the block does not cover it.
    constexpr float kLine = 0.07f, kOut = 0.5f + kLine / 2;
    const float halfX = (alongX ? 1.0f : 0.5f) + kOut - 0.5f, halfZ = (lying && !alongX ? 1.0f : 0.5f) + kOut - 0.5f;
    GameObject* frame = child(scene, mark, "Footprint", middle);
    const struct {
        const char* name;
        Vec3 at, size;
    } edges[] = {
        {"Near", {0, 0, -halfZ}, {2 * halfX + kLine, 0.03f, kLine}},
        {"Far", {0, 0, halfZ}, {2 * halfX + kLine, 0.03f, kLine}},
        {"Left", {-halfX, 0, 0}, {kLine, 0.03f, 2 * halfZ - kLine}},
        {"Right", {halfX, 0, 0}, {kLine, 0.03f, 2 * halfZ - kLine}},
    };
    for (const auto& e : edges) visual(*child(scene, *frame, e.name, e.at), kHint, e.size, {0, 0.015f, 0}, "box", "hint");
}

// The level's own camera, framing the whole board on the game's portrait
// screen: the renderer takes the first active camera in scene order, so while
// the level is shown its camera comes before the scene's menu camera.
void frameBoard(Scene& scene, GameObject& level, const Board& b) {
    Camera* camera = boardCamera(scene, level, b.width, b.height, 55, 0.8f, 0.8f, 1.0f);
    // In a window the renderer keeps the board framed for the window's real
    // shape around the screen's bars; the camera's position serves headless runs.
    // The box is the cells that hold anything, not the grid's empty margins.
    int x0 = b.width, x1 = -1, z0 = b.height, z1 = -1;
    for (int z = 0; z < b.height; ++z)
        for (int x = 0; x < b.width; ++x)
            if (b.at({x, z}) != Cell::Void) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                z0 = std::min(z0, z);
                z1 = std::max(z1, z);
            }
    if (x1 < x0) x0 = x1 = z0 = z1 = 0;
    camera->frameCenter = {(x0 + x1) / 2.0f, 0.4f, (z0 + z1) / 2.0f};
    camera->frameSize = {static_cast<float>(x1 - x0) + 1.2f, 1.2f, static_cast<float>(z1 - z0) + 1.2f};
}

}  // namespace

BlockPose restingPose(const SolutionStep& step) {
    BlockPose pose{{}, Quat::identity(), {2, 1, 1}};
    if (step.cells.empty()) return pose;
    const Vec3 middle = local(step.cells.front()) + middleOf(step.cells);
    const bool lying = step.cells.size() == 2;
    if (step.cube) {
        pose.scale = {1, 1, 1};
        pose.position = middle + Vec3{0, 0.5f, 0};
    } else if (!lying) {
        // The block's long local x stands up, as the scene places it.
        pose.rotation = Quat::euler({0, 0, 90});
        pose.position = middle + Vec3{0, 1, 0};
    } else {
        if (step.cells[0].x == step.cells[1].x) pose.rotation = Quat::euler({0, 90, 0});
        pose.position = middle + Vec3{0, 0.5f, 0};
    }
    return pose;
}

const char* moveName(RollDirection move) {
    switch (move) {
        case RollDirection::Up: return "Up";
        case RollDirection::Down: return "Down";
        case RollDirection::Right: return "Right";
        case RollDirection::Left: return "Left";
    }
    return "";
}

int originX(const Board& b) { return -(b.width / 2); }
int originZ(const Board& b) { return -(b.height / 2); }

void buildLevel(Scene& scene, GameObject& level, const Board& b, const std::vector<SolutionStep>& solution) {
    level.setLocalPosition({static_cast<float>(originX(b)), 0, static_cast<float>(originZ(b))});

    GameObject* tiles = child(scene, level, "Tiles", {});
    GameObject* start = child(scene, level, "Start", local(b.start));
    GameObject* kill = child(scene, level, "Kill", {});
    GameObject* walls = child(scene, level, "Walls", {});
    GameObject* wall = child(scene, *walls, "Wall", {});
    GameObject* features = child(scene, level, "Features", {});
    GameObject* hints = child(scene, level, "Hints", {});

    // Feature tiles: entry 1 is the drop-through's exit, so it comes second
    // after an anchor at the first drop-through tile; hidden tiles follow.
    std::vector<Pos> ins, hidden;
    for (int z = 0; z < b.height; ++z)
        for (int x = 0; x < b.width; ++x) {
            Cell c = b.at({x, z});
            if (c == Cell::In) ins.push_back({x, z});
            if (c == Cell::Hidden) hidden.push_back({x, z});
        }
    child(scene, *features, "Entry", ins.empty() ? Vec3{} : local(ins.front()));
    if (b.exit) {
        GameObject* exit = child(scene, *features, "Exit", local(*b.exit));
        slab(*exit, kExit, "exit");
    } else {
        child(scene, *features, "NoExit", {});
    }
    for (Pos p : hidden) {
        GameObject* h = child(scene, *features, cellName("Hidden", p), local(p));
        slab(*h, kRevealed, "hidden");
        h->setActive(false);
        killVolume(scene, *wall, cellName("Gap", p), p);
    }

    // Each digit's pose: where the block first covers its cell along the
    // solution, each digit after the one before (as the checker reads them).
    std::vector<const SolutionStep*> poses(10, nullptr);
    {
        std::size_t from = 0;
        for (int d = 1; d <= 9 && !solution.empty(); ++d) {
            std::optional<Pos> cell;
            for (int z = 0; z < b.height && !cell; ++z)
                for (int x = 0; x < b.width && !cell; ++x)
                    if (b.hintDigitAt({x, z}) == d) cell = Pos{x, z};
            if (!cell) break;
            std::size_t i = from;
            while (i < solution.size() &&
                   std::find(solution[i].cells.begin(), solution[i].cells.end(), *cell) == solution[i].cells.end())
                ++i;
            if (i == solution.size()) break;
            poses[static_cast<std::size_t>(d)] = &solution[i];
            from = i;
        }
    }

    std::vector<GameObject*> hintMarks;
    for (int z = -1; z <= b.height; ++z)
        for (int x = -1; x <= b.width; ++x) {
            Pos p{x, z};
            Cell c = b.at(p);
            Vec3 at = local(p);
            if (b.hintAt(p)) {
                GameObject* mark = child(scene, *hints, cellName("Hint", p), at + Vec3{0, 0.01f, 0});
                if (int digit = b.hintDigitAt(p)) {
                    digitBadge(scene, *mark, digit, p, poses[static_cast<std::size_t>(digit)]);
                } else {
                    mark->setLocalRotation(Quat::euler({0, 45, 0}));
                    visual(*mark, kHint, {0.3f, 0.04f, 0.3f}, {0, 0.02f, 0}, "box", "hint");
                }
                mark->setActive(false);
                hintMarks.push_back(mark);
            }
            switch (c) {
                case Cell::Void:
                    killVolume(scene, *kill, cellName("Die", p), p);
                    break;
                case Cell::Hidden:
                case Cell::Exit:
                    break;  // under Features
                case Cell::Tile:
                    slab(*child(scene, *tiles, cellName("Tile", p), at), kTile, "tile");
                    break;
                case Cell::Start:
                    slab(*child(scene, *tiles, cellName("Tile", p), at), kStart, "start");
                    break;
                case Cell::Wall: {
                    slab(*child(scene, *tiles, cellName("Tile", p), at), kTile, "tile");
                    GameObject* bar = child(scene, *wall, cellName("Bar", p), at, "Die");
                    visual(*bar, kWall, {0.9f, 0.7f, 0.9f}, {0, 0.35f, 0}, "box", "wall");
                    trigger(*bar, -0.6f, 1.6f, kInset);
                    break;
                }
                case Cell::Fragile: {
                    // The body falls with the tile; its volume is on a child.
                    GameObject* t = child(scene, *tiles, cellName("Fragile", p), at);
                    slab(*t, kFragile, "fragile");
                    t->addComponent<RigidBody>();
                    GameObject* part = child(scene, *t, "Break", {});
                    trigger(*part, -0.5f, -0.22f, kInset);
                    part->addComponent<Breakable>();
                    break;
                }
                case Cell::Hole: {
                    GameObject* h = child(scene, *tiles, "Hole", at, "Hole");
                    visual(*h, kPit, {kTileSize, 0.05f, kTileSize}, {0, -0.75f, 0}, "box", "hole");
                    trigger(*h, -0.6f, kHoleTop, kSensorInset);
                    break;
                }
                case Cell::Trigger: {
                    GameObject* t = child(scene, *tiles, cellName("Trigger", p), at, "Feature1");
                    slab(*t, kTrigger, "trigger");
                    child(scene, *t, "Button", {});
                    trigger(*t, -0.3f, 0.1f, kInset);
                    break;
                }
                case Cell::In:
                case Cell::Shrink:
                case Cell::Grow:
                case Cell::SlideLeft:
                case Cell::SlideRight:
                case Cell::SlideForward:
                case Cell::SlideBackward: {
                    const char* tag = c == Cell::In ? "In" : c == Cell::Shrink ? "ScaleDown" : c == Cell::Grow ? "ScaleUp" : "Slide";
                    Color color = c == Cell::In ? kIn : c == Cell::Shrink ? kShrink : c == Cell::Grow ? kGrow : kSlide;
                    GameObject* t = child(scene, *tiles, cellName(tag, p), at, tag);
                    // The slide direction must be the first child.
                    if (isSlide(c)) arrow(scene, *t, c);
                    const char* mark = c == Cell::In       ? "drop"
                                       : c == Cell::Shrink ? "shrink"
                                       : c == Cell::Grow   ? "grow"
                                       : c == Cell::SlideLeft    ? "slide-left"
                                       : c == Cell::SlideRight   ? "slide-right"
                                       : c == Cell::SlideForward ? "slide-forward"
                                                                 : "slide-backward";
                    slab(*t, color, mark);
                    trigger(*t, -0.6f, kSpecialTop, kSensorInset);
                    if (c == Cell::Shrink || c == Cell::Grow || c == Cell::In) child(scene, *t, "Mark", {});
                    break;
                }
            }
        }

    if (!solution.empty()) {
        GameObject* steps = child(scene, level, "Solution", {});
        for (const SolutionStep& step : solution) {
            const BlockPose pose = restingPose(step);
            GameObject* o = child(scene, *steps, moveName(step.move), pose.position);
            o->setLocalRotation(pose.rotation);
            o->setLocalScale(pose.scale);
        }
    }

    frameBoard(scene, level, b);

    Level* l = level.getComponent<Level>();
    if (!l) l = level.addComponent<Level>();
    l->tilesParent = tiles;
    l->wallsParent = walls;
    l->featureTilesParent = features;
    l->playerPos = start;
    l->lvlHints = hintMarks;
}

bool expandBoard(const ExpandContext& context, std::string& error) {
    auto it = context.args.find("file");
    if (it == context.args.end() || it->second.empty()) {
        error = "\"expand\": kind 'board' needs a \"file\" argument (a board file such as levels/block/01.txt)";
        return false;
    }
    for (const auto& [key, value] : context.args)
        if (key != "file") {
            error = "\"expand\": kind 'board' takes no argument '" + key + "'";
            return false;
        }
    Board b;
    std::filesystem::path file;
    if (!dataFile(context, it->second, file, error)) return false;
    if (!readBoardFile(file, it->second, b, error)) return false;
    buildLevel(context.scene, context.object, b);
    return true;
}

}  // namespace tumble::board
