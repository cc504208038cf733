#include "platform/json_scene_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>
#include <utility>

#include "runtime/file_text.h"
#include "runtime/game_object.h"
#include "runtime/text.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

using nlohmann::json;

// The deepest nesting of arrays and objects a scene file or the manifest may
// use (an object entry and its "children" array are two levels). Loading,
// the state dump and freeing walk what a file nests; the limit keeps a file
// from driving them off the stack.
constexpr int kMaxNesting = 100;

// Thrown inside the loader only; build() turns it into its error message.
struct LoadError {
    std::string message;
};

struct Context {
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;

    [[noreturn]] void fail(const std::string& what) const {
        std::string msg = file;
        if (!objectPath.empty()) msg += ": object '" + objectPath + "'";
        if (!component.empty()) msg += ": component '" + component + "'";
        if (!field.empty()) msg += ": field '" + field + "'";
        throw LoadError{oneLine(msg + ": " + what)};
    }
};

struct PendingRef {
    Component* component;
    const FieldInfo* field;
    json value;
    Context where;
};

std::string describe(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        case json::value_t::number_float: return "a number";
        default: return "an integer";
    }
}

float number(const json& j, const Context& where, const char* what) {
    if (!j.is_number()) where.fail(std::string("expected ") + what + ", got " + describe(j));
    double d = j.get<double>();
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        where.fail("number " + j.dump() + " is out of range (at most about 3.4e38 either way)");
    return static_cast<float>(d);
}

Vec3 vec3(const json& j, const Context& where) {
    if (!j.is_array() || j.size() != 3) where.fail("expected an array of 3 numbers, got " + describe(j));
    return {number(j[0], where, "a number"), number(j[1], where, "a number"), number(j[2], where, "a number")};
}

Value plainValue(const FieldInfo& f, const json& j, const Context& where) {
    switch (f.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) where.fail("expected a boolean, got " + describe(j));
            return j.get<bool>();
        case FieldKind::Int:
            if (!j.is_number_integer()) where.fail("expected an integer, got " + describe(j));
            if (j.is_number_unsigned() ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                       : j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                             j.get<std::int64_t>() > std::numeric_limits<int>::max())
                where.fail("integer " + j.dump() + " is out of range (a 32-bit integer)");
            return j.get<int>();
        case FieldKind::Float: return number(j, where, "a number");
        case FieldKind::String:
            if (!j.is_string()) where.fail("expected a string, got " + describe(j));
            return j.get<std::string>();
        case FieldKind::Clip:
            if (!j.is_string()) where.fail("expected a clip name, got " + describe(j));
            return AudioClip{j.get<std::string>()};
        case FieldKind::Vec3: return vec3(j, where);
        case FieldKind::Quat:
            if (j.is_array() && j.size() == 4)
                return Quat{number(j[0], where, "a number"), number(j[1], where, "a number"),
                            number(j[2], where, "a number"), number(j[3], where, "a number")}
                    .normalized();
            return Quat::euler(vec3(j, where));
        case FieldKind::Color: {
            if (!j.is_array() || (j.size() != 3 && j.size() != 4))
                where.fail("expected a colour [r, g, b] or [r, g, b, a], got " + describe(j));
            Color c{number(j[0], where, "a number"), number(j[1], where, "a number"),
                    number(j[2], where, "a number"), 1};
            if (j.size() == 4) c.a = number(j[3], where, "a number");
            return c;
        }
        default: where.fail("internal: not a plain field");
    }
}

bool isReference(FieldKind k) {
    return k == FieldKind::Object || k == FieldKind::ComponentRef || k == FieldKind::ObjectList ||
           k == FieldKind::ComponentList;
}

class Builder {
public:
    Builder(Scene& scene, const TypeRegistry& registry, const std::filesystem::path& dataDir,
            const std::map<std::string, ObjectExpander, std::less<>>& expanders, std::string file)
        : scene_(scene), registry_(registry), dataDir_(dataDir), expanders_(expanders), file_(std::move(file)) {}

    void run(const json& root) {
        Context where{file_, "", "", ""};
        if (!root.is_object()) where.fail("expected a JSON object with an \"objects\" array");
        for (auto& [k, v] : root.items())
            if (k != "objects") where.fail("unknown key '" + k + "'");
        if (!root.contains("objects") || !root["objects"].is_array())
            where.fail("expected an \"objects\" array");
        for (const json& entry : root["objects"]) object(entry, nullptr, "");
        for (PendingRef& ref : refs_) resolve(ref);
        for (GameObject* top : roots_) checkRequired(*top, top->name());
        for (const auto& [c, at] : built_) checkOperations(*c, at);
    }

private:
    void object(const json& entry, GameObject* parent, const std::string& parentPath) {
        Context where{file_, parentPath.empty() ? "(unnamed)" : parentPath + "/(unnamed)", "", ""};
        if (!entry.is_object()) where.fail("expected an object entry, got " + describe(entry));
        if (!entry.contains("name") || !entry["name"].is_string()) where.fail("missing \"name\" string");
        std::string name = entry["name"].get<std::string>();
        where.objectPath = parentPath.empty() ? name : parentPath + "/" + name;

        GameObject* o = scene_.createObject(name, parent);
        if (!parent) roots_.push_back(o);
        for (auto& [key, value] : entry.items()) {
            if (key == "name" || key == "children" || key == "components" || key == "expand") continue;
            if (key == "tag") {
                if (!value.is_string()) where.fail("\"tag\": expected a string");
                o->setTag(value.get<std::string>());
            } else if (key == "active") {
                if (!value.is_boolean()) where.fail("\"active\": expected a boolean");
                o->setActive(value.get<bool>());
            } else if (key == "position") {
                o->setLocalPosition(vec3(value, where));
            } else if (key == "rotation") {
                o->setLocalRotation(Quat::euler(vec3(value, where)));
            } else if (key == "scale") {
                o->setLocalScale(vec3(value, where));
            } else {
                where.fail("unknown key '" + key + "'");
            }
        }
        if (entry.contains("components")) {
            const json& list = entry["components"];
            if (!list.is_array()) where.fail("\"components\": expected an array");
            for (const json& c : list) component(*o, c, where);
        }
        if (entry.contains("expand")) expand(*o, entry["expand"], where);
        if (entry.contains("children")) {
            const json& list = entry["children"];
            if (!list.is_array()) where.fail("\"children\": expected an array");
            for (const json& child : list) object(child, o, where.objectPath);
        }
    }

    void component(GameObject& o, const json& entry, Context where) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            where.fail("component entry needs a \"type\" string");
        std::string typeName = entry["type"].get<std::string>();
        where.component = typeName;
        const TypeInfo* type = registry_.find(typeName);
        if (!type || !type->create) where.fail("unknown component type");
        Component* c = o.addComponent(*type);
        built_.push_back({c, where});
        for (auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) where.fail("\"enabled\": expected a boolean");
                c->setEnabled(value.get<bool>());
            } else if (key == "fields") {
                if (!value.is_object()) where.fail("\"fields\": expected an object");
                for (auto& [fieldName, fieldValue] : value.items()) {
                    Context at = where;
                    at.field = fieldName;
                    const FieldInfo* f = type->findField(fieldName);
                    if (!f) at.fail("unknown field");
                    if (isReference(f->kind))
                        refs_.push_back({c, f, fieldValue, at});
                    else if (!f->set(*c, plainValue(*f, fieldValue, at)))
                        at.fail("value does not fit the field");
                }
            } else {
                where.fail("unknown key '" + key + "'");
            }
        }
    }

    void expand(GameObject& o, const json& entry, Context where) {
        if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string())
            where.fail("\"expand\" needs a \"kind\" string");
        std::string kind = entry["kind"].get<std::string>();
        auto it = expanders_.find(kind);
        if (it == expanders_.end()) where.fail("unknown expansion kind '" + kind + "'");
        std::map<std::string, std::string> args;
        for (auto& [k, v] : entry.items()) {
            if (k == "kind") continue;
            if (v.is_string())
                args[k] = v.get<std::string>();
            else if (v.is_number() || v.is_boolean())
                args[k] = v.dump();
            else
                where.fail("\"expand\": argument '" + k + "' must be a string or a number");
        }
        std::string error;
        if (!it->second(ExpandContext{scene_, o, args, dataDir_, registry_}, error)) where.fail(error);
    }

    // References a component cannot do without, left empty by the file (or
    // by an expander), and numbers below their field's least value: one
    // message naming the object, component and field. A required list must
    // hold at least one reference and no null.
    template <class T>
    static bool emptyOrHoled(const std::vector<T*>& list) {
        return list.empty() || std::find(list.begin(), list.end(), nullptr) != list.end();
    }

    void checkRequired(GameObject& o, const std::string& path) {
        for (auto& c : o.components())
            for (const FieldInfo& f : c->type().fields) {
                if (f.minimum) checkMinimum(*c, f, path);
                if (!f.required) continue;
                Value v = f.get(*c);
                bool empty = (f.kind == FieldKind::ComponentRef && !std::get<Component*>(v)) ||
                             (f.kind == FieldKind::Object && !std::get<GameObject*>(v)) ||
                             (f.kind == FieldKind::ObjectList && emptyOrHoled(std::get<std::vector<GameObject*>>(v))) ||
                             (f.kind == FieldKind::ComponentList && emptyOrHoled(std::get<std::vector<Component*>>(v)));
                if (empty) {
                    bool list = f.kind == FieldKind::ObjectList || f.kind == FieldKind::ComponentList;
                    std::string with = f.refType ? " with a " + f.refType->name + " component" : "";
                    Context{file_, path, c->type().name, f.name}.fail(
                        list ? "must list at least one object" + with + ", and no null" : "must name an object" + with);
                }
            }
        for (GameObject* child : o.children()) checkRequired(*child, path + "/" + child->name());
    }

    void checkMinimum(const Component& c, const FieldInfo& f, const std::string& path) {
        Value v = f.get(c);
        double value = 0;
        if (auto* i = std::get_if<int>(&v)) value = *i;
        else if (auto* x = std::get_if<float>(&v)) value = *x;
        else return;
        if (value >= *f.minimum) return;
        char text[96];
        std::snprintf(text, sizeof text, "must be at least %g, got %g", *f.minimum, value);
        Context{file_, path, c.type().name, f.name}.fail(text);
    }

    GameObject* target(const json& j, const Context& where) {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) where.fail("expected an object path or null, got " + describe(j));
        std::string path = j.get<std::string>();
        // Only this file's objects: objects kept from an earlier scene are not its to name.
        auto found = Scene::findAll(path, roots_);
        if (found.empty()) where.fail("no object at path '" + path + "'");
        if (found.size() > 1)
            where.fail("path '" + path + "' matches " + std::to_string(found.size()) + " objects; give them distinct names");
        return found.front();
    }

    // An object named by a field that needs something of it (a Level, a Button...).
    GameObject* targetFor(const FieldInfo& field, const json& j, const Context& where) {
        GameObject* o = target(j, where);
        if (o && field.panel) {
            bool inCanvas = false;
            for (GameObject* up = o->parent(); up && !inCanvas; up = up->parent()) inCanvas = up->getComponent<Canvas>();
            if (!inCanvas) where.fail("object '" + o->path() + "' is not a panel (an object inside the canvas)");
        }
        if (!o || !field.needs) return o;
        for (auto& c : o->components())
            if (field.needs(*c)) return o;
        where.fail("object '" + o->path() + "' has no " + field.needsType().name + " component, which this field needs");
    }

    // String fields that name an operation: some component of the object
    // they name it on must have it, or a press would do nothing.
    void checkOperations(Component& c, Context where) {
        for (const FieldInfo& f : c.type().fields) {
            if (f.operationOn.empty()) continue;
            Value opValue = f.get(c);
            const auto* op = std::get_if<std::string>(&opValue);
            const FieldInfo* on = c.type().findField(f.operationOn);
            if (!op || op->empty() || !on) continue;
            where.field = f.name;
            Value targetValue = on->get(c);
            auto* const* targetObject = std::get_if<GameObject*>(&targetValue);
            if (!targetObject || !*targetObject)
                where.fail("operation '" + *op + "' on no object (field '" + f.operationOn + "' names none)");
            std::string known;
            for (auto& other : (*targetObject)->components()) {
                if (other->type().hasOperation(*op)) return;
                for (const auto& [name, call] : other->type().operations) known += (known.empty() ? "" : ", ") + name;
            }
            where.fail("no component of '" + (*targetObject)->path() + "' has operation '" + *op + "'" +
                       (known.empty() ? std::string(" (it has none)") : " (it has: " + known + ")"));
        }
    }

    Component* componentAt(const PendingRef& ref, const json& j, const Context& where) {
        GameObject* o = target(j, where);
        if (!o) return nullptr;
        for (auto& c : o->components()) {
            // The field's own setter knows its target type: try each component.
            std::vector<Component*> probe{c.get()};
            Value v = ref.field->kind == FieldKind::ComponentRef ? Value(c.get()) : Value(probe);
            if (ref.field->set(*ref.component, v)) return c.get();
        }
        where.fail("object '" + o->path() + "' has no " + ref.field->refType->name + " component");
    }

    void resolve(PendingRef& ref) {
        const Context& where = ref.where;
        switch (ref.field->kind) {
            case FieldKind::Object:
                ref.field->set(*ref.component, targetFor(*ref.field, ref.value, where));
                break;
            case FieldKind::ComponentRef:
                ref.field->set(*ref.component, componentAt(ref, ref.value, where));
                break;
            case FieldKind::ObjectList: {
                if (!ref.value.is_array()) where.fail("expected an array of object paths, got " + describe(ref.value));
                std::vector<GameObject*> list;
                for (const json& item : ref.value) list.push_back(targetFor(*ref.field, item, where));
                ref.field->set(*ref.component, list);
                break;
            }
            case FieldKind::ComponentList: {
                if (!ref.value.is_array()) where.fail("expected an array of object paths, got " + describe(ref.value));
                std::vector<Component*> list;
                for (const json& item : ref.value) list.push_back(componentAt(ref, item, where));
                ref.field->set(*ref.component, list);
                break;
            }
            default: break;
        }
    }

    Scene& scene_;
    const TypeRegistry& registry_;
    const std::filesystem::path& dataDir_;
    const std::map<std::string, ObjectExpander, std::less<>>& expanders_;
    std::string file_;
    std::vector<PendingRef> refs_;
    std::vector<std::pair<Component*, Context>> built_;
    std::vector<GameObject*> roots_;
};

std::string lineColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

bool readFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::string why;
    if (readFileText(file, kSceneFileLimit, text, why)) return true;
    error = file.string() + ": " + why;
    return false;
}

// Where a file nests arrays and objects deeper than kMaxNesting: the byte
// that opens one level too many, if any. Strings are skipped.
std::optional<std::size_t> tooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// Builds the document, keeping where the library found fault with it: a
// syntax error, and also a number past the range of a double, which the
// library reports as another kind of error.
struct DomWithPlace : nlohmann::detail::json_sax_dom_parser<json> {
    explicit DomWithPlace(json& document) : json_sax_dom_parser(document, false) {}
    std::size_t place = 0;  // bytes read when the fault was found
    std::string message;
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        place = position;
        // A number out of range is read whole first: point at its start.
        if constexpr (std::is_same_v<Exception, json::out_of_range>) place -= std::min(place, token.size() - 1);
        message = e.what();
        return json_sax_dom_parser::parse_error(position, token, e);
    }
};

bool parse(const std::string& text, const std::string& label, json& out, std::string& error) {
    if (auto at = tooDeep(text)) {
        error = label + ":" + lineColumn(text, *at) + ": nested deeper than " + std::to_string(kMaxNesting) +
                " levels of arrays and objects (the most a scene file may use)";
        return false;
    }
    json root;
    DomWithPlace dom(root);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &dom) && !dom.is_errored();
    } catch (const json::exception& e) {
        dom.message = e.what();
    }
    if (!ok) {
        // The library's text: "[json.exception.KIND.N] detail".
        std::string what = dom.message;
        auto syntax = what.find("syntax error");
        auto detail = what.find("] ");
        what = syntax != std::string::npos ? what.substr(syntax)
               : detail != std::string::npos ? what.substr(detail + 2)
                                             : what;
        error = oneLine(label + ":" + lineColumn(text, dom.place > 0 ? dom.place - 1 : 0) + ": malformed JSON: " + what);
        return false;
    }
    out = std::move(root);
    return true;
}

}  // namespace

JsonSceneLoader::JsonSceneLoader(std::filesystem::path dataDir, const TypeRegistry& registry)
    : dataDir_(std::move(dataDir)), registry_(registry) {}

void JsonSceneLoader::addExpander(std::string kind, ObjectExpander expander) {
    expanders_[std::move(kind)] = std::move(expander);
}

bool JsonSceneLoader::build(Scene& scene, const std::string& sceneName, std::string& error) {
    return buildFile(scene, dataDir_ / "scenes" / (sceneName + ".json"), error);
}

bool JsonSceneLoader::buildFile(Scene& scene, const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!readFile(file, text, error)) return false;
    std::error_code ec;
    auto rel = std::filesystem::relative(file, dataDir_, ec);
    std::string label = (ec || rel.empty() || rel.native().starts_with("..")) ? file.string() : rel.string();
    return buildText(scene, text, label, error);
}

bool JsonSceneLoader::buildText(Scene& scene, const std::string& text, const std::string& label, std::string& error) {
    json root;
    if (!parse(text, label, root, error)) return false;
    try {
        Builder(scene, registry_, dataDir_, expanders_, label).run(root);
        return true;
    } catch (const LoadError& e) {
        error = e.message;
        return false;
    } catch (const json::exception& e) {
        error = oneLine(label + ": " + e.what());
        return false;
    }
}

std::vector<std::string> FileGameCatalog::games() const {
    std::vector<std::string> names;
    std::string text, error;
    json root;
    if (!readFile(dataDir_ / "scenes" / "games.json", text, error) || !parse(text, "scenes/games.json", root, error) ||
        !root.is_object())
        return names;
    for (const auto& [name, scenes] : root.items())
        if (scenes.is_array() && !scenes.empty()) names.push_back(name);
    return names;
}

bool FileGameCatalog::manifest(const std::string& game, GameManifest& out, std::string& error) const {
    return loadManifest(dataDir_, game, out, error);
}

bool loadManifest(const std::filesystem::path& dataDir, const std::string& game, GameManifest& manifest,
                  std::string& error) {
    std::filesystem::path file = dataDir / "scenes" / "games.json";
    std::string text;
    if (!readFile(file, text, error)) return false;
    json root;
    if (!parse(text, "scenes/games.json", root, error)) return false;
    if (!root.is_object() || !root.contains(game) || !root[game].is_array()) {
        error = "scenes/games.json: no game '" + game + "' (a list of scene names)";
        return false;
    }
    manifest = GameManifest{game, {}};
    for (const json& s : root[game]) {
        if (!s.is_string()) {
            error = "scenes/games.json: game '" + game + "': scene names must be strings";
            return false;
        }
        manifest.scenes.push_back(s.get<std::string>());
    }
    if (manifest.scenes.empty()) {
        error = "scenes/games.json: game '" + game + "' lists no scene";
        return false;
    }
    return true;
}

}  // namespace tumble
