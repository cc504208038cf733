#pragma once
// Scene entries that a generator fills in: a board file expanded into its
// level's objects, say. The loader calls the expander for an entry's kind
// with the entry's object (already created, with its own fields set) and the
// entry's string arguments; the expander creates children and components
// through the scene and returns false with a message naming what is wrong.

#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace tumble {

class GameObject;
class Scene;
class TypeRegistry;

// What the expanders of one load share, made afresh for each load: what one
// of them read of a folder, say, so that the next reads it no more. Each
// expander keeps its own entries under keys of its own.
class LoadMemo {
public:
    template <class T>
    T& get(const std::string& key) {
        std::any& slot = items_[key];
        if (!slot.has_value()) slot = T{};
        return std::any_cast<T&>(slot);
    }

private:
    std::map<std::string, std::any> items_;
};

struct ExpandContext {
    Scene& scene;
    GameObject& object;
    const std::map<std::string, std::string>& args;
    const std::filesystem::path& dataDir;
    const TypeRegistry& registry;
    LoadMemo& memo;
};

using ObjectExpander = std::function<bool(const ExpandContext& context, std::string& error)>;

}  // namespace tumble

namespace tumble {

// The file that a scene names by `relative`, a path inside the data folder
// (such as "levels/block/01.txt"). False, with a message, for an absolute
// path or one that leaves the folder ("../", or a link pointing out of it):
// a scene reads nothing but the game's own data.
bool dataFile(const std::filesystem::path& dataDir, const std::string& relative, std::filesystem::path& out,
              std::string& error);

// dataFile for the many files of one load: each folder's real place is
// looked up once, then a file costs one look at the file itself (asking
// the file system about every part of every path took a browser tens of
// milliseconds a load).
class DataPaths {
public:
    bool resolve(const std::filesystem::path& dataDir, const std::string& relative, std::filesystem::path& out,
                 std::string& error);

private:
    std::map<std::filesystem::path, std::filesystem::path> real_;  // a folder's real place
    const std::filesystem::path& real(const std::filesystem::path& folder, std::error_code& ec);
};

// dataFile through the load's memo.
bool dataFile(const ExpandContext& context, const std::string& relative, std::filesystem::path& out,
              std::string& error);

}  // namespace tumble
