/*
 * Resolves a file name given by a scene to a path under the data folder, refusing it by its
 * spelling first and then by where it really leads once links are followed.
 */
#include "runtime/expander.h"

#include <algorithm>

namespace tumble {

bool dataFile(const std::filesystem::path& dataDir, const std::string& relative, std::filesystem::path& out,
              std::string& error) {
    namespace fs = std::filesystem;
    const fs::path given(relative);
    const std::string hint = " (a path inside the data folder, such as levels/block/01.txt)";
    if (given.empty() || given.has_root_name() || given.has_root_directory()) {
        error = "file '" + relative + "' is not a relative path" + hint;
        return false;
    }
    for (const fs::path& part : given)
        if (part == "..") {
            error = "file '" + relative + "' climbs out with '..'" + hint;
            return false;
        }
    // A link inside the folder may still point out of it.
    std::error_code ec;
    fs::path root = fs::weakly_canonical(dataDir, ec);
    if (!root.has_filename()) root = root.parent_path();  // a trailing slash
    const fs::path real = fs::weakly_canonical(dataDir / given, ec);
    // Compared element by element, so a folder data2 beside data does not count as inside it. A
    // root left with an empty last element would stop the match early, hence the trim above.
    auto [end, at] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (ec || end != root.end()) {
        error = "file '" + relative + "' leads out of the data folder" + hint;
        return false;
    }
    out = dataDir / given;
    return true;
}

}  // namespace tumble
