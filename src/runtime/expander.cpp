#include "runtime/expander.h"

#include <algorithm>

namespace tumble {

namespace fs = std::filesystem;

const fs::path& DataPaths::real(const fs::path& folder, std::error_code& ec) {
    auto it = real_.find(folder);
    if (it != real_.end()) return it->second;
    fs::path r = fs::weakly_canonical(folder, ec);
    if (ec) {
        static const fs::path none;
        return none;  // not remembered: a folder that cannot be looked at now may be later
    }
    if (!r.has_filename()) r = r.parent_path();  // a trailing slash
    return real_.emplace(folder, std::move(r)).first->second;
}

bool DataPaths::resolve(const fs::path& dataDir, const std::string& relative, fs::path& out, std::string& error) {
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
    const fs::path root = real(dataDir, ec);
    const fs::path full = dataDir / given;
    fs::path where;
    if (!ec) {
        const fs::path name = given.filename();
        // The file's folder is looked up once; the file itself is a link or not.
        if (name.empty() || name == "." || fs::is_symlink(fs::symlink_status(full, ec)) || ec) {
            ec.clear();
            where = fs::weakly_canonical(full, ec);
        } else {
            where = real(full.parent_path(), ec) / name;
        }
    }
    auto [end, at] = std::mismatch(root.begin(), root.end(), where.begin(), where.end());
    if (ec || end != root.end()) {
        error = "file '" + relative + "' leads out of the data folder" + hint;
        return false;
    }
    out = full;
    return true;
}

bool dataFile(const fs::path& dataDir, const std::string& relative, fs::path& out, std::string& error) {
    return DataPaths().resolve(dataDir, relative, out, error);
}

bool dataFile(const ExpandContext& context, const std::string& relative, fs::path& out, std::string& error) {
    return context.memo.get<DataPaths>("data paths").resolve(context.dataDir, relative, out, error);
}

}  // namespace tumble
