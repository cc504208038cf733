#pragma once
// Temporary files and folders for tests and benches. Names carry a random
// token as well as the pid: every WebAssembly process reports the same pid,
// so pid alone would let test programs run side by side share a file.

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace testsupport {

// A path in the temporary folder that no other call, in this process or any
// other, is given: "<prefix>-<pid>-<random>-<serial><suffix>". Nothing is
// made there; the caller creates and removes the file or folder.
inline std::filesystem::path uniqueTempPath(const std::string& prefix, const std::string& suffix = "") {
    static const std::string token = [] {
        std::random_device device;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%08x%08x", device(), device());
        return std::string(hex);
    }();
    static std::atomic<unsigned> serial{0};
    return std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(::getpid()) + "-" + token + "-" + std::to_string(serial++) + suffix);
}

// A fresh empty folder (mkdtemp), removed with all it holds when the object
// goes; permissions a test took away are given back first so that removal
// succeeds. path() is empty if the folder could not be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        if (path_.empty()) return;
        namespace fs = std::filesystem;
        std::error_code ec;
        for (auto& entry : fs::recursive_directory_iterator(path_, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
