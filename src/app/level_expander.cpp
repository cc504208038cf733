/*
 * Turns rolling-block board text into a playable level, and gives out a board's par. Both
 * expanders take the same path: parse the text, get the shortest solution as letters, fill a
 * LevelPar, replay the letters through the solver into resting positions, and hand board and steps
 * to buildLevel. For board files the solution comes from the folder's cache when the hash of the
 * present text matches, else from the injected solver; cachedPar uses the same lookup for a par
 * alone. The parsed cache lives in the context's memo, so files of one folder share it. Failures
 * return false with a message in `error`.
 */
#include "app/level_expander.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "boards/board_file.h"
#include "boards/board_to_play.h"
#include "boards/board_text.h"
#include "rolling/board_expander.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "shell/level_par.h"
#include "puzzles/solver.h"

namespace tumble {

namespace {

// A folder's par.cache, read once a load.
struct ParCache {
    // Set when a read is attempted, not when a file is found: a folder without a par.cache keeps
    // an empty map and is not opened again.
    bool read = false;
    struct Entry {
        int par = 0;
        std::string hash;
        std::string moves;  // the solution's letters, one a move; empty when the line gives none
    };
    // Keyed by the bare file name, since each folder has its own cache.
    std::map<std::string, Entry> byName;
};

// A missing file counts as success with no entries, while a malformed line fails the whole read.
bool readParCache(ParCache& cache, const std::filesystem::path& folder, const std::string& relativeFolder,
                  std::string& error) {
    cache.read = true;
    std::ifstream in(folder / kParCache, std::ios::binary);
    if (!in) return true;  // none: every board is solved
    const std::string label = (relativeFolder.empty() ? "" : relativeFolder + "/") + kParCache;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before comments and blank lines are skipped, so the number in a message is the
        // line's place in the file.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, hash, moves, rest;
        int par = -1;
        const bool read = static_cast<bool>(words >> name >> par >> hash);
        // On a three-word line this extraction fails and leaves the stream failed, so the test for
        // a further word below fails too and the line is accepted with empty moves.
        if (read) words >> moves;
        // With par 3 the moves URD pass, while UR (two letters) or URX (an unknown letter) refuse
        // the line. The hash must be lowercase because it is later compared as a string with what
        // boardHash prints.
        if (!read || (words >> rest) || par < 0 || hash.size() != 16 ||
            hash.find_first_not_of("0123456789abcdef") != std::string::npos ||
            (!moves.empty() &&
             (moves.find_first_not_of("UDRL") != std::string::npos || moves.size() != static_cast<std::size_t>(par)))) {
            error = label + ":" + std::to_string(number) +
                    ": expected FILE PAR HASH, then perhaps the solution's MOVES, as many letters as the par (such as "
                    "01.txt 3 " +
                    std::string(16, '0') + " URD)";
            return false;
        }
        // A name listed twice keeps its last line.
        cache.byName[name] = {par, hash, moves};
    }
    return true;
}

}  // namespace

std::string boardHash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    // Reading the bytes as unsigned keeps values above 127 from being sign-extended before the
    // XOR, so the hash does not depend on the platform's char. The multiplication wraps modulo
    // 2^64.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    // Sixteen digits and the terminating zero; the format pads with zeros, so the length is
    // constant.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

namespace {

// The folder's cache entry of `file` while it still holds the board as `text` is now.
const ParCache::Entry* cachedEntry(const ExpandContext& context, const std::filesystem::path& file,
                                   const std::string& relative, std::string_view text, bool& ok, std::string& error) {
    // For levels/block/01.txt this is levels/block, so a bad line is reported as
    // levels/block/par.cache:N.
    const std::string relativeFolder = std::filesystem::path(relative).parent_path().generic_string();
    auto& cache = context.memo.get<ParCache>("par " + file.parent_path().string());
    ok = cache.read || readParCache(cache, file.parent_path(), relativeFolder, error);
    if (!ok) return nullptr;
    auto cached = cache.byName.find(file.filename().string());
    // Null with `ok` still true means a plain miss: the name is not listed or the text has
    // changed. The pointer goes into the memo's map, so it must not be kept beyond the memo.
    return cached != cache.byName.end() && cached->second.hash == boardHash(text) ? &cached->second : nullptr;
}

// Where the block rests after each move of `moves` (letters), effects and all.
std::vector<board::SolutionStep> stepsOf(const board::Board& b, const std::string& moves) {
    std::vector<solver::Move> parsed;
    std::vector<board::SolutionStep> steps;
    // Letters that do not parse give no steps at all rather than a partial path.
    if (!solver::parseMoves(moves, parsed)) return steps;
    solver::State at = solver::startState(b);
    for (solver::Move m : parsed) {
        // Each move starts from the state the last one left, so a step's effects carry into the
        // steps after it.
        at = solver::step(b, at, m).next;
        // The solver's moves are the arrow keys in the order of the block's rolls.
        steps.push_back({static_cast<RollDirection>(m), solver::covered(at), at.form == solver::Form::Cube});
    }
    return steps;
}

}  // namespace

bool cachedPar(const ExpandContext& context, const std::filesystem::path& file, const std::string& relative,
               std::string_view text, const std::function<std::optional<int>()>& solve, std::optional<int>& par,
               std::string& error) {
    // Tells the two null results apart: an unreadable cache ends the call, a miss goes on to
    // `solve`.
    bool ok = true;
    const ParCache::Entry* cached = cachedEntry(context, file, relative, text, ok, error);
    if (!ok) return false;
    // An entry without moves is enough here, unlike in levelExpander. A `solve` that finds nothing
    // leaves `par` empty and the call still succeeds.
    par = cached ? std::optional<int>(cached->par) : solve();
    return true;
}

ObjectExpander levelExpander(SolutionOf solve) {
    // The solver moves into the returned closure, which may be called long after this function has
    // returned.
    return [solve = std::move(solve)](const ExpandContext& context, std::string& error) {
        auto it = context.args.find("file");
        if (it == context.args.end() || it->second.empty()) {
            error = "\"expand\": kind 'level' needs a \"file\" argument (a board file such as levels/block/01.txt)";
            return false;
        }
        // Any other key is refused, so a misspelt argument shows up as an error instead of being
        // ignored.
        for (const auto& [key, value] : context.args)
            if (key != "file") {
                error = "\"expand\": kind 'level' takes no argument '" + key + "'";
                return false;
            }
        std::filesystem::path file;
        if (!dataFile(context, it->second, file, error)) return false;
        std::string text;
        board::Board b;
        if (!board::readText(file, it->second, text, error) || !board::parseBoard(text, it->second, b, error))
            return false;

        // The solution is cached with the par; a line without it is solved anew.
        bool ok = true;
        const ParCache::Entry* cached = cachedEntry(context, file, it->second, text, ok, error);
        if (!ok) return false;
        // Moves are needed here, not just the par, because the steps are built from them.
        const std::optional<std::string> moves =
            cached && !cached->moves.empty() ? std::optional<std::string>(cached->moves) : solve(b);
        if (!moves) {
            error = it->second + ": the board has no solution, so no par";
            return false;
        }
        auto* info = context.object.addComponent<LevelPar>();
        // Counted from the letters, so URD gives 3; for a cached line the reader has already
        // checked that this equals its par.
        info->par = static_cast<int>(moves->size());
        info->title = b.name;
        info->caption = b.caption;
        board::buildLevel(context.scene, context.object, b, stepsOf(b, *moves));
        return true;
    };
}

ObjectExpander boardLevelExpander(SolutionOf solve) {
    return [solve = std::move(solve)](const ExpandContext& context, std::string& error) {
        if (!context.args.empty()) {
            error = "\"expand\": kind 'board-level' takes no arguments (it plays the board chosen to play)";
            return false;
        }
        // Read when the expander runs, so the board must be in the session before the scene that
        // holds this object loads.
        const BoardToPlay& chosen = context.scene.session<BoardToPlay>();
        if (chosen.game != "block" || chosen.text.empty()) {
            error = "no rolling-block board to play (open one from My boards, or run tumble --board CODE)";
            return false;
        }
        const std::string label = chosen.name.empty() ? "board" : "board '" + chosen.name + "'";
        board::Board b;
        if (!board::parseBoard(chosen.text, label, b, error)) return false;
        // No solution is accepted here: par becomes 0 and the step list stays empty, where
        // levelExpander would fail.
        const std::optional<std::string> moves = solve(b);
        auto* info = context.object.addComponent<LevelPar>();
        info->par = moves ? static_cast<int>(moves->size()) : 0;
        info->title = chosen.name.empty() ? b.name : chosen.name;
        info->caption = b.caption;
        board::buildLevel(context.scene, context.object, b, moves ? stepsOf(b, *moves) : std::vector<board::SolutionStep>{});
        return true;
    };
}

}  // namespace tumble
