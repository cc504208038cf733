/*
 * Turns a board's text into scene objects for three kinds of "expand" entry. Each expander checks
 * its arguments, parses the board, settles a par and adds a PaintBoardInfo; two of them then call
 * buildBoard, which lays out floor, walls and cubes and gives the movement service the same layout
 * as a grid. Faults travel as a false return with a message in error, and the checks run before
 * board objects are made. Floor cells are indexed row by row in both the grid and the local tile
 * list.
 */
#include "paint/paint_expander.h"

#include <algorithm>

#include "boards/board_build.h"
#include "boards/board_text.h"
#include "boards/board_to_play.h"
#include "boards/detect.h"
#include "boards/paint_board.h"
#include "paint/add_color.h"
#include "paint/extras.h"
#include "paint/new_input.h"
#include "paint/paint_play.h"
#include "runtime/cube_movement.h"
#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/visual.h"

namespace tumble::paint {

using board::cellName;
using board::child;
using board::local;
using board::visual;

namespace {

constexpr Color kFloor{0.80f, 0.80f, 0.82f, 1};
constexpr Color kFloorDark{0.72f, 0.72f, 0.75f, 1};
constexpr Color kPaint{0.98f, 0.97f, 0.93f, 1};
// A "Hole" cell is dark, as its name says, with or without paint on it; its
// mark stays dark once a cube's colour has taken the floor round it.
constexpr Color kHoleFloor{0.15f, 0.16f, 0.21f, 1};
constexpr Color kHoleMark{0.06f, 0.07f, 0.10f, 1};
constexpr Color kWall{0.26f, 0.28f, 0.36f, 1};
constexpr Color kCubes[] = {{0.90f, 0.22f, 0.30f, 1}, {0.16f, 0.52f, 0.92f, 1}, {0.98f, 0.70f, 0.10f, 1}};

constexpr float kInset = 0.1f;
constexpr float kWallLook = 0.55f;
constexpr float kVolumeTop = 0.1f;
constexpr float kCubeSize = 0.9f;
constexpr float kCubeVolume = 0.5f;

// Adds a trigger lying on the object's origin: 1 - 2 * 0.1 makes it 0.8 wide and deep, and raising
// the centre by half its height, 0.05, lets it span y 0 to 0.1.
void flatVolume(GameObject& o) {
    auto* c = o.addComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = {1 - 2 * kInset, kVolumeTop, 1 - 2 * kInset};
    c->center = {0, kVolumeTop / 2, 0};
}

// A camera above the near side, looking down at the whole board on a portrait screen.
void frameBoard(Scene& scene, GameObject& root, const Board& b) {
    Camera* camera = board::boardCamera(scene, root, b.width, b.height, 64, 0.7f, 0.6f, 0.8f);
    // In a window the renderer frames the board for the window's real shape
    // around the screen's bars; the camera's position serves headless runs.
    camera->frameCenter = {(b.width - 1) / 2.0f, 0.4f, (b.height - 1) / 2.0f};
    // Cell centres run from 0 to width - 1 but the cells reach half a unit beyond them, so the
    // full extent is the width itself. The extra 0.4 leaves a margin of 0.2 on each side: a board
    // 5 wide is framed as 5.4.
    camera->frameSize = {b.width + 0.4f, 1.0f, b.height + 0.4f};
}

// Reads an optional true/false argument. A bad value also returns false, so the result means
// something only while error is empty; a good value leaves error untouched, which lets a caller
// read several flags and check once.
bool flag(const std::map<std::string, std::string>& args, const std::string& key, bool fallback, std::string& error) {
    auto it = args.find(key);
    if (it == args.end()) return fallback;
    if (it->second == "true") return true;
    if (it->second != "false")
        error = "\"expand\": kind 'paint': argument '" + key + "' must be true or false, got '" + it->second + "'";
    return false;
}

}  // namespace

// The tile must be a direct child of its floor cell: PaintPlay reaches the cell through the tile's
// parent to remember its colour. The "Die" tag is what PaintBoardPlay looks for when deciding
// whether paint is left.
GameObject* addPaintTile(Scene& scene, GameObject& cell) {
    GameObject* paint = child(scene, cell, "Paint", {}, "Die");
    visual(*paint, kPaint, {0.8f, 0.06f, 0.8f}, {0, 0.03f, 0});
    flatVolume(*paint);
    return paint;
}

// Clamping comes before the subtraction, so 0 or a negative number takes the first colour instead
// of indexing before the array; cube 2 gives index 1.
Color cubeColor(int cube) { return kCubes[static_cast<std::size_t>(std::clamp(cube, 1, kMaxCubes) - 1)]; }

bool buildBoard(const ExpandContext& context, const Board& b, bool input, bool wrap, std::string& error) {
    Scene& scene = context.scene;
    GameObject& root = context.object;
    // The service is found by its registered name, so its concrete type is not needed here. The
    // lookup comes before any object is made, so a missing type leaves no half-built board behind.
    const TypeInfo* moverType = context.registry.find("GridCubes");
    if (!moverType || !moverType->create) {
        error = "\"expand\": kind 'paint' needs the cube-movement service (component type GridCubes)";
        return false;
    }
    // The halves are whole-number divisions, which keeps cells on whole coordinates for even sizes
    // too: a width of 5 shifts by -2 and spans -2 to 2, a width of 4 also shifts by -2 and spans
    // -2 to 1.
    root.setLocalPosition({static_cast<float>(-(b.width / 2)), 0, static_cast<float>(-(b.height / 2))});

    GameObject* floor = child(scene, root, "Floor", {});
    GameObject* walls = child(scene, root, "Walls", {});
    CubeGrid grid;
    grid.width = b.width;
    grid.depth = b.height;
    grid.wrap = wrap;
    // One entry per cell at z * width + x, so cell (2, 1) of a board 5 wide is entry 7. Cells stay
    // false unless the loop below finds floor there, and tiles uses the same index.
    grid.floor.assign(static_cast<std::size_t>(b.width * b.height), false);
    std::vector<GameObject*> tiles(grid.floor.size(), nullptr);
    for (int z = 0; z < b.height; ++z)
        for (int x = 0; x < b.width; ++x) {
            Pos p{x, z};
            if (b.wall(p)) {
                GameObject* w = child(scene, *walls, cellName("Wall", p), local(p));
                // Drawn low so that walls on the near side hide little of the
                // board; the collider is a full cell high, where the wall
                // test's ray runs.
                visual(*w, kWall, {1, kWallLook, 1}, {0, kWallLook / 2, 0});
                auto* c = w->addComponent<BoxCollider>();
                c->center = {0, 0.5f, 0};
                continue;
            }
            // A cell that is neither wall nor floor gets no object; it stays false in the grid and
            // null in tiles.
            if (!b.floor(p)) continue;
            grid.floor[static_cast<std::size_t>(z * b.width + x)] = true;
            GameObject* tile = child(scene, *floor, cellName("Floor", p), local(p));
            tiles[static_cast<std::size_t>(z * b.width + x)] = tile;
            // The slab is 0.2 thick and centred at -0.1, which puts its top at y 0. Cells with an
            // odd x + z take the darker shade, making a chequerboard, but a hole's colour goes
            // before either.
            visual(*tile, b.hole(p) ? kHoleFloor : (x + z) % 2 ? kFloorDark : kFloor, {0.96f, 0.2f, 0.96f}, {0, -0.1f, 0});
            if (b.hole(p)) {
                GameObject* h = child(scene, *tile, "Hole", {}, "Hole");
                visual(*h, kHoleMark, {0.56f, 0.02f, 0.56f}, {0, 0.01f, 0});
                flatVolume(*h);
            }
            if (b.paint(p)) addPaintTile(scene, *tile);
        }

    GameObject* cubes = child(scene, root, "Cubes", {});
    // The cast is unchecked, so whatever is registered as GridCubes has to derive from
    // CubeMovement.
    auto* mover = static_cast<CubeMovement*>(cubes->addComponent(*moverType));
    // Where the player steps the cubes, a refused step knocks; the menu's
    // demonstration rolls on in silence.
    if (input) cubes->addComponent<PaintBump>();
    // Read after the root was moved above; taken earlier, the service's origin would not match
    // where the cells lie.
    grid.origin = root.position();
    mover->setGrid(grid);
    for (std::size_t i = 0; i < b.cubes.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const Pos p = b.cubes[i];
        GameObject* cube = child(scene, *cubes, "Cube" + std::to_string(number), local(p) + Vec3{0, 0.5f, 0}, "Cube");
        cube->addComponent<RigidBody>();
        auto* volume = cube->addComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {kCubeVolume, kVolumeTop, kCubeVolume};
        // The cube's centre is at y 0.5, so -0.5 + 0.05 puts the volume's centre at 0.05 and its
        // span at y 0 to 0.1, level with the paint and hole volumes.
        volume->center = {0, -0.5f + kVolumeTop / 2, 0};
        cube->addComponent<AddColor>();
        cube->addComponent<PaintTrail>()->color = cubeColor(number);
        // One input component is enough, since its step goes to the service that moves all the
        // cubes; a second would ask for each step twice. The sensor is added even without input.
        if (i == 0) {
            auto* sensor = cube->addComponent<Detect2>();
            if (input) {
                cube->addComponent<NewInput>()->_detect2 = sensor;
                cube->addComponent<PaintArrows>();
            }
        }
        GameObject* body = child(scene, *cube, "Body", {});
        visual(*body, cubeColor(number), {kCubeSize, kCubeSize, kCubeSize}, {});
        // The cell it starts on is its own colour already.
        if (GameObject* cell = tiles[static_cast<std::size_t>(p.z * b.width + p.x)])
            cell->getComponent<Visual>()->color = cubeColor(number);
        mover->addCube(*cube, {p.x, p.z});
    }
    frameBoard(scene, root, b);
    return true;
}

namespace {

// The board an entry names, read and parsed, with its text for the par cache.
bool readEntryBoard(const ExpandContext& context, const char* kind, const std::vector<std::string>& allowed,
                    std::filesystem::path& file, std::string& text, Board& b, std::string& error) {
    auto it = context.args.find("file");
    if (it == context.args.end() || it->second.empty()) {
        error = std::string("\"expand\": kind '") + kind +
                "' needs a \"file\" argument (a board file such as levels/paint/01.txt)";
        return false;
    }
    // Unknown arguments are refused rather than ignored, so a misspelt "warp" stops the load with
    // a message instead of quietly building a board without wrapping.
    for (const auto& [key, value] : context.args)
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            error = std::string("\"expand\": kind '") + kind + "' takes no argument '" + key + "'";
            return false;
        }
    if (!dataFile(context, it->second, file, error)) return false;
    // Parsing runs only if reading worked. The file and text stay filled for the caller, which
    // passes them on to the par lookup.
    return board::readText(file, it->second, text, error) && parseBoard(text, it->second, b, error);
}

PaintBoardInfo* addInfo(GameObject& o, const Board& b, int par) {
    auto* info = o.addComponent<PaintBoardInfo>();
    info->name = b.name;
    info->rule = b.rule;
    info->par = par;
    return info;
}

}  // namespace

ObjectExpander boardExpander(BoardPar parOf) {
    return [parOf = std::move(parOf)](const ExpandContext& context, std::string& error) {
        std::filesystem::path file;
        std::string text;
        Board b;
        if (!readEntryBoard(context, "paint", {"file", "input", "wrap"}, file, text, b, error)) return false;
        const bool input = flag(context.args, "input", true, error);
        const bool wrap = flag(context.args, "wrap", false, error);
        // Checked after both flags, since a bad value in either returns false just like a real
        // "false" would.
        if (!error.empty()) return false;
        int par = 0;
        // A failed par lookup ends the expansion before the info or any board object is added.
        // Without input, or without a lookup function, par stays 0.
        if (input && parOf && !parOf(context, file, context.args.at("file"), text, b, par, error)) return false;
        addInfo(context.object, b, par);
        return buildBoard(context, b, input, wrap, error);
    };
}

ObjectExpander infoExpander(BoardPar parOf) {
    return [parOf = std::move(parOf)](const ExpandContext& context, std::string& error) {
        std::filesystem::path file;
        std::string text;
        Board b;
        if (!readEntryBoard(context, "paint-info", {"file"}, file, text, b, error)) return false;
        int par = 0;
        if (parOf && !parOf(context, file, context.args.at("file"), text, b, par, error)) return false;
        addInfo(context.object, b, par);
        return true;
    };
}

ObjectExpander playedBoardExpander(std::function<int(const Board&)> solve) {
    return [solve = std::move(solve)](const ExpandContext& context, std::string& error) {
        if (!context.args.empty()) {
            error = "\"expand\": kind 'paint-board' takes no arguments (it plays the board chosen to play)";
            return false;
        }
        const BoardToPlay& chosen = context.scene.session<BoardToPlay>();
        // The session's choice may belong to another game, and its text is empty when nothing was
        // chosen; neither can be parsed as a paint board.
        if (chosen.game != "paint" || chosen.text.empty()) {
            error = "no paint board to play (open one from My boards, or run tumble --board CODE)";
            return false;
        }
        Board b;
        if (!parseBoard(chosen.text, chosen.name.empty() ? "board" : "board '" + chosen.name + "'", b, error))
            return false;
        PaintBoardInfo* info = addInfo(context.object, b, solve ? solve(b) : 0);
        // Done after addInfo, which has already stored the name parsed from the text, so an empty
        // chosen name leaves that one standing.
        if (!chosen.name.empty()) info->name = chosen.name;
        return buildBoard(context, b, true, false, error);
    };
}

}  // namespace tumble::paint
