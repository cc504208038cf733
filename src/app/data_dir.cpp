/*
 * Finds the data folder from an explicit path, the environment or a walk up from the executable,
 * and picks the starting game from the catalogue in it.
 */
#include <algorithm>
#include <cstdlib>

#include "app/app.h"
#include "platform/json_scene_loader.h"

namespace tumble {

namespace {
// A path that cannot be examined counts as having no data instead of throwing.
bool hasData(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::exists(dir / "scenes" / "games.json", ec);
}
}  // namespace

std::filesystem::path findDataDir(const std::string& given, const char* argv0) {
    // An explicit folder is returned without the hasData check.
    if (!given.empty()) return given;
    if (const char* env = std::getenv("TUMBLE_DATA"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    if (!ec)
        for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (hasData(dir)) return dir;
            // The root is its own parent, so without this stop the walk would never end.
            if (dir == dir.root_path()) break;
        }
    return std::filesystem::current_path(ec);
}

std::string firstGame(const std::filesystem::path& dataDir, const std::string& scene) {
    auto games = FileGameCatalog(dataDir).games();
    bool hub = std::find(games.begin(), games.end(), "hub") != games.end();
    return hub && scene.empty() ? "hub" : "block";
}

}  // namespace tumble
