/*
 * Turns a scene entry that names a board file into a playable level. The arguments are checked,
 * the file is found and read, its par is worked out and its tiles are compared with the earlier
 * boards of the folder. Each of these can stop the expansion with a message, and the object is
 * changed only after they have all passed.
 */
#include "shell/level_expander.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "boards/board_file.h"
#include "rolling/board_expander.h"
#include "runtime/game_object.h"
#include "shell/level_par.h"

namespace tumble::shell {

namespace {

// The kinds of tile a caption introduces: symbols that draw the same kind
// (the drop-through and its exit, the four slides) count as one.
std::set<std::string> kinds(const board::Board& b) {
    std::set<std::string> out;
    for (board::Cell c : b.cells) {
        switch (c) {
            case board::Cell::Void: break;
            case board::Cell::Tile:
            case board::Cell::Start:
            case board::Cell::Hole: out.insert("tile"); break;
            case board::Cell::In:
            case board::Cell::Exit: out.insert("drop-through"); break;
            default:
                out.insert(board::isSlide(c) ? std::string("slide") : std::string(1, static_cast<char>(c)));
        }
    }
    return out;
}

// Whether `b` has a kind of tile that no board before it in its folder
// (by file name, with the same extension) has.
bool bringsNewTile(const std::filesystem::path& file, const board::Board& b, const std::string& relative,
                   std::string& error, bool& ok) {
    namespace fs = std::filesystem;
    // The result alone can't tell "nothing new" from "an earlier board failed to read", so failure
    // is reported through this flag and the caller must test it first.
    ok = true;
    std::set<std::string> seen;
    std::vector<fs::path> before;
    std::error_code ec;
    // Names compare as text, so numbers need leading zeros: "10.txt" comes before "2.txt". If the
    // folder can't be listed the loop doesn't run, and any kind of tile then counts as new.
    for (const auto& e : fs::directory_iterator(file.parent_path(), ec))
        if (e.path().extension() == file.extension() && e.path().filename() < file.filename())
            before.push_back(e.path());
    // Directory order is unspecified; sorting makes the same bad file the one reported each time.
    std::sort(before.begin(), before.end());
    std::string folder = fs::path(relative).parent_path().generic_string();
    for (const fs::path& p : before) {
        board::Board other;
        std::string label = (folder.empty() ? "" : folder + "/") + p.filename().string();
        if (!board::readBoardFile(p, label, other, error)) {
            ok = false;
            return false;
        }
        seen.merge(kinds(other));
    }
    auto mine = kinds(b);
    // std::includes needs sorted ranges, which the sets give. Seen {tile} against {slide, tile} is
    // not included, so the board brings something new.
    return !std::includes(seen.begin(), seen.end(), mine.begin(), mine.end());
}

}  // namespace

ObjectExpander levelExpander(ParOf parOf) {
    return [parOf = std::move(parOf)](const ExpandContext& context, std::string& error) {
        auto it = context.args.find("file");
        if (it == context.args.end() || it->second.empty()) {
            error = "\"expand\": kind 'level' needs a \"file\" argument (a board file such as levels/block/01.txt)";
            return false;
        }
        for (const auto& [key, value] : context.args)
            if (key != "file") {
                error = "\"expand\": kind 'level' takes no argument '" + key + "'";
                return false;
            }
        std::filesystem::path file;
        board::Board b;
        if (!dataFile(context.dataDir, it->second, file, error)) return false;
        if (!board::readBoardFile(file, it->second, b, error)) return false;
        std::optional<int> par = parOf(b);
        // This tests for a missing value, not for zero: a par of 0 would pass.
        if (!par) {
            error = it->second + ": the board has no solution, so no par";
            return false;
        }
        bool ok = true;
        bool newTile = bringsNewTile(file, b, it->second, error, ok);
        if (!ok) return false;
        auto* info = context.object.addComponent<LevelPar>();
        info->par = *par;
        info->teaches = b.teaches;
        info->newTile = newTile;
        board::buildLevel(context.scene, context.object, b);
        return true;
    };
}

}  // namespace tumble::shell
