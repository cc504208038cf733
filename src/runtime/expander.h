#pragma once
// Scene entries that a generator fills in: a board file expanded into its
// level's objects, say. The loader calls the expander for an entry's kind
// with the entry's object (already created, with its own fields set) and the
// entry's string arguments; the expander creates children and components
// through the scene and returns false with a message naming what is wrong.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace tumble {

class GameObject;
class Scene;
class TypeRegistry;

struct ExpandContext {
    Scene& scene;
    GameObject& object;
    const std::map<std::string, std::string>& args;
    const std::filesystem::path& dataDir;
    const TypeRegistry& registry;
};

using ObjectExpander = std::function<bool(const ExpandContext& context, std::string& error)>;

}  // namespace tumble
