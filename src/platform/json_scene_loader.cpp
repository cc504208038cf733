/*
 * Turns scene text into live objects in a Scene, and the games list into scene names. Text is
 * parsed under a nesting limit, then Unfold rewrites the document in place into plain entries, and
 * Builder creates objects and components from those. References wait until all the objects exist,
 * and the checks on finished components come after them. Faults on the way are thrown with their
 * place in the message and become the caller's error string in buildFrom. Parsed include files are
 * kept from load to load, while the value count, the folder lookups and the expanders' memo last
 * for one load.
 */
#include "platform/json_scene_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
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

// The key under which an unfolded object entry keeps the file it came from
// (see Unfold below).
constexpr const char* kFromKey = "$from";

// Thrown inside the loader only; build() turns it into its error message.
struct LoadError {
    // Complete with its place: whoever catches it passes it on as it is.
    std::string message;
};

// The place a fault is reported at. It is copied and narrowed on the way down, from file to object
// to component to field, so a callee's additions never reach its caller's messages.
struct Context {
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;

    // Leaves out the parts that are empty. With file "a.json", object "Root/Door" and component
    // "Button" the message starts "a.json: object 'Root/Door': component 'Button': ". It never
    // returns, so callers go on as if their check had held.
    [[noreturn]] void fail(const std::string& what) const {
        std::string msg = file;
        if (!objectPath.empty()) msg += ": object '" + objectPath + "'";
        if (!component.empty()) msg += ": component '" + component + "'";
        if (!field.empty()) msg += ": field '" + field + "'";
        throw LoadError{oneLine(msg + ": " + what)};
    }
};

// A reference field held back until the whole document is built, since its path may name an object
// further down. The Context is a copy because the one it comes from is gone by the time resolve
// reports a fault.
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
        // Signed and unsigned integers both end here, so a message can tell 3 from 3.0, which
        // reads "a number".
        default: return "an integer";
    }
}

float number(const json& j, const Context& where, const char* what) {
    if (!j.is_number()) where.fail(std::string("expected ") + what + ", got " + describe(j));
    double d = j.get<double>();
    // Tested as a double, before the cast, because converting a value outside float's range is
    // undefined: 1e39 is a fine double but no float. Written as a negation so that a NaN fails
    // too.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        where.fail("number " + j.dump() + " is out of range (at most about 3.4e38 either way)");
    return static_cast<float>(d);
}

Vec3 vec3(const json& j, const Context& where) {
    if (!j.is_array() || j.size() != 3) where.fail("expected an array of 3 numbers, got " + describe(j));
    return {number(j[0], where, "a number"), number(j[1], where, "a number"), number(j[2], where, "a number")};
}

// Turns a JSON value into the Value for a field's kind, or fails. The kinds isReference names must
// not come here: component sends those to refs_, and the default branch treats them as an internal
// fault.
Value plainValue(const FieldInfo& f, const json& j, const Context& where) {
    switch (f.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) where.fail("expected a boolean, got " + describe(j));
            return j.get<bool>();
        case FieldKind::Int:
            // Strict on purpose of the kind: 3.0 is refused for an Int field, while a Float field
            // takes 3 as well as 3.0.
            if (!j.is_number_integer()) where.fail("expected an integer, got " + describe(j));
            // Unsigned numbers are compared as unsigned. Read as a signed 64-bit value,
            // 18446744073709551615 would be -1 and pass the range test.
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
            // Four numbers are the quaternion's own components, normalized so that rounded values
            // in a file still make a rotation. Anything else is read as three Euler angles, so a
            // list of five is reported as not being 3 numbers.
            if (j.is_array() && j.size() == 4)
                return Quat{number(j[0], where, "a number"), number(j[1], where, "a number"),
                            number(j[2], where, "a number"), number(j[3], where, "a number")}
                    .normalized();
            return Quat::euler(vec3(j, where));
        case FieldKind::Color: {
            if (!j.is_array() || (j.size() != 3 && j.size() != 4))
                where.fail("expected a colour [r, g, b] or [r, g, b, a], got " + describe(j));
            // Alpha is 1 unless a fourth number is given.
            Color c{number(j[0], where, "a number"), number(j[1], where, "a number"),
                    number(j[2], where, "a number"), 1};
            if (j.size() == 4) c.a = number(j[3], where, "a number");
            return c;
        }
        default: where.fail("internal: not a plain field");
    }
}

// Must agree with the cases in resolve: a reference kind left out here would go to plainValue and
// fail, and a plain kind added here would be queued and then dropped by resolve's default branch.
bool isReference(FieldKind k) {
    return k == FieldKind::Object || k == FieldKind::ComponentRef || k == FieldKind::ObjectList ||
           k == FieldKind::ComponentList;
}

// Builds one unfolded document into the scene. An instance is for a single run: the walk over the
// entries fills refs_, built_, roots_ and fileOf_, and the passes after it use them. The registry,
// data folder and expanders are held by reference and must outlive it.
class Builder {
public:
    Builder(Scene& scene, const TypeRegistry& registry, const std::filesystem::path& dataDir,
            const std::map<std::string, ObjectExpander, std::less<>>& expanders, std::string file)
        : scene_(scene), registry_(registry), dataDir_(dataDir), expanders_(expanders), file_(std::move(file)) {}

    void run(const json& root) {
        Context where{file_, "", "", ""};
        if (!root.is_object()) where.fail("expected a JSON object with an \"objects\" array");
        // Unfold has already taken out "settings" and the "//" comments, so whatever else is left
        // beside "objects" is a mistake in the file.
        for (auto& [k, v] : root.items())
            if (k != "objects") where.fail("unknown key '" + k + "'");
        if (!root.contains("objects") || !root["objects"].is_array())
            where.fail("expected an \"objects\" array");
        // The order of the four passes matters. All objects must exist before a path can be looked
        // up, references must be set before checkRequired looks for empty ones, and
        // checkOperations reads the object fields that resolve has filled.
        for (const json& entry : root["objects"]) object(entry, nullptr, "", file_);
        for (PendingRef& ref : refs_) resolve(ref);
        for (GameObject* top : roots_) checkRequired(*top, file_);
        for (const auto& [c, at] : built_) checkOperations(*c, at);
    }

private:
    void object(const json& entry, GameObject* parent, const std::string& parentPath, std::string file) {
        // The parameter is this object's own copy. An entry marked by Unfold switches it to its
        // own file, and the children below start from that.
        if (entry.is_object() && entry.contains(kFromKey)) file = entry[kFromKey].get<std::string>();
        Context where{file, parentPath.empty() ? "(unnamed)" : parentPath + "/(unnamed)", "", ""};
        if (!entry.is_object()) where.fail("expected an object entry, got " + describe(entry));
        if (!entry.contains("name") || !entry["name"].is_string()) where.fail("missing \"name\" string");
        std::string name = entry["name"].get<std::string>();
        where.objectPath = parentPath.empty() ? name : parentPath + "/" + name;

        GameObject* o = scene_.createObject(name, parent);
        if (!parent) roots_.push_back(o);
        // Only objects from another file than the top one are noted. For the rest checkRequired
        // falls back on the file it was handed by the parent.
        if (file != file_) fileOf_[o] = file;
        for (auto& [key, value] : entry.items()) {
            // These keys are read outside this loop. They are listed so that they do not count as
            // unknown.
            if (key == "name" || key == "children" || key == "components" || key == "expand" || key == kFromKey)
                continue;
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
        // Components, expansion and children come in this order whatever the order of keys in the
        // file. An expander therefore finds the object's own components with their plain fields
        // set, but with references still empty and the children from the file not yet created.
        if (entry.contains("components")) {
            const json& list = entry["components"];
            if (!list.is_array()) where.fail("\"components\": expected an array");
            for (const json& c : list) component(*o, c, where);
        }
        if (entry.contains("expand")) expand(*o, entry["expand"], where);
        if (entry.contains("children")) {
            const json& list = entry["children"];
            if (!list.is_array()) where.fail("\"children\": expected an array");
            for (const json& child : list) object(child, o, where.objectPath, file);
        }
    }

    void component(GameObject& o, const json& entry, Context where) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            where.fail("component entry needs a \"type\" string");
        std::string typeName = entry["type"].get<std::string>();
        where.component = typeName;
        const TypeInfo* type = registry_.find(typeName);
        // A type that is registered without a way to create it cannot be placed by a file, and
        // gets the same message as a name nobody registered.
        if (!type || !type->create) where.fail("unknown component type");
        Component* c = o.addComponent(*type);
        // Kept with its place for checkOperations. Components added by an expander do not enter
        // this list; checkRequired reaches those through the object tree instead.
        built_.push_back({c, where});
        for (auto& [key, value] : entry.items()) {
            if (key == "type" || key == kFromKey) continue;
            if (key == "enabled") {
                if (!value.is_boolean()) where.fail("\"enabled\": expected a boolean");
                c->setEnabled(value.get<bool>());
            } else if (key == "fields") {
                if (!value.is_object()) where.fail("\"fields\": expected an object");
                for (auto& [fieldName, fieldValue] : value.items()) {
                    // A copy for each field, so that a fault in the component's other keys does
                    // not name the last field read.
                    Context at = where;
                    at.field = fieldName;
                    const FieldInfo* f = type->findField(fieldName);
                    if (!f) at.fail("unknown field");
                    // References wait for resolve. Plain values are set now, after plainValue has
                    // checked the kind; the setter may still refuse one.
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
        // Arguments reach the expander as text, whatever they were in the file: 3 arrives as "3"
        // and true as "true". Null, lists and objects have no such form and are refused.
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
        // memo_ is the same object for every expansion of this run, so expanders can share work
        // through it. On false the expander's own message is reported at this object.
        if (!it->second(ExpandContext{scene_, o, args, dataDir_, registry_, memo_}, error)) where.fail(error);
    }

    // References a component cannot do without, left empty by the file (or
    // by an expander), and numbers below their field's least value: one
    // message naming the object, component and field. A required list must
    // hold at least one reference and no null.
    template <class T>
    static bool emptyOrHoled(const std::vector<T*>& list) {
        return list.empty() || std::find(list.begin(), list.end(), nullptr) != list.end();
    }

    // The object's path is spelled out only for a message: a scene holds
    // thousands of objects, nearly all of them fine.
    void checkRequired(GameObject& o, const std::string& includer) {
        // An object without an entry in fileOf_, such as one an expander made, is reported under
        // the file of its nearest noted ancestor, or under the top file.
        auto it = fileOf_.find(&o);
        const std::string& file = it != fileOf_.end() ? it->second : includer;
        for (auto& c : o.components())
            for (const FieldInfo& f : c->type().fields) {
                // A minimum is checked whether or not the field is required.
                if (f.minimum) checkMinimum(*c, f, o, file);
                if (!f.required) continue;
                Value v = f.get(*c);
                // Only the four reference kinds can count as empty. A required field of a plain
                // kind passes here whatever it holds.
                bool empty = (f.kind == FieldKind::ComponentRef && !std::get<Component*>(v)) ||
                             (f.kind == FieldKind::Object && !std::get<GameObject*>(v)) ||
                             (f.kind == FieldKind::ObjectList && emptyOrHoled(std::get<std::vector<GameObject*>>(v))) ||
                             (f.kind == FieldKind::ComponentList && emptyOrHoled(std::get<std::vector<Component*>>(v)));
                if (empty) {
                    bool list = f.kind == FieldKind::ObjectList || f.kind == FieldKind::ComponentList;
                    std::string with = f.refType ? " with a " + f.refType->name + " component" : "";
                    Context{file, o.path(), c->type().name, f.name}.fail(
                        list ? "must list at least one object" + with + ", and no null" : "must name an object" + with);
                }
            }
        for (GameObject* child : o.children()) checkRequired(*child, file);
    }

    // Looks at the value the component holds after loading, so defaults and values set by an
    // expander are checked like those from the file. Fields that are neither int nor float are
    // passed over.
    void checkMinimum(const Component& c, const FieldInfo& f, const GameObject& o, const std::string& file) {
        Value v = f.get(c);
        double value = 0;
        if (auto* i = std::get_if<int>(&v)) value = *i;
        else if (auto* x = std::get_if<float>(&v)) value = *x;
        else return;
        // The minimum itself is allowed. With a minimum of 0.5 a value of 0.25 gives "must be at
        // least 0.5, got 0.25".
        if (value >= *f.minimum) return;
        char text[96];
        std::snprintf(text, sizeof text, "must be at least %g, got %g", *f.minimum, value);
        Context{file, o.path(), c.type().name, f.name}.fail(text);
    }

    // Finds the one object a path names. Null is a valid answer here; whether a field may stay
    // empty is decided later, by checkRequired.
    GameObject* target(const json& j, const Context& where) {
        if (j.is_null()) return nullptr;
        if (!j.is_string()) where.fail("expected an object path or null, got " + describe(j));
        std::string path = j.get<std::string>();
        // Only this file's objects: objects kept from an earlier scene are not its to name.
        auto found = Scene::findAll(path, roots_);
        if (found.empty()) where.fail("no object at path '" + path + "'");
        // A path that fits several objects is refused rather than given to the first, which would
        // depend on the order of the entries.
        if (found.size() > 1)
            where.fail("path '" + path + "' matches " + std::to_string(found.size()) + " objects; give them distinct names");
        return found.front();
    }

    // An object named by a field that needs something of it (a Level, a Button...).
    GameObject* targetFor(const FieldInfo& field, const json& j, const Context& where) {
        GameObject* o = target(j, where);
        if (o && field.panel) {
            bool inCanvas = false;
            // The search starts at the parent, so the object that carries the Canvas is not itself
            // a panel. Any ancestor will do, not only the nearest.
            for (GameObject* up = o->parent(); up && !inCanvas; up = up->parent()) inCanvas = up->getComponent<Canvas>();
            if (!inCanvas) where.fail("object '" + o->path() + "' is not a panel (an object inside the canvas)");
        }
        if (!o || !field.needs) return o;
        // One component that satisfies the field's test is enough.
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
            // Nothing to check when no operation is named, or when the field is no string or its
            // partner field is not found.
            if (!op || op->empty() || !on) continue;
            where.field = f.name;
            Value targetValue = on->get(c);
            auto* const* targetObject = std::get_if<GameObject*>(&targetValue);
            // The object field itself may be optional and null, but not while an operation is
            // named on it.
            if (!targetObject || !*targetObject)
                where.fail("operation '" + *op + "' on no object (field '" + f.operationOn + "' names none)");
            // Collected for the message only, so that a misspelt operation is shown beside the
            // names that exist.
            std::string known;
            for (auto& other : (*targetObject)->components()) {
                if (other->type().hasOperation(*op)) return;
                for (const auto& [name, call] : other->type().operations) known += (known.empty() ? "" : ", ") + name;
            }
            where.fail("no component of '" + (*targetObject)->path() + "' has operation '" + *op + "'" +
                       (known.empty() ? std::string(" (it has none)") : " (it has: " + known + ")"));
        }
    }

    // Turns an object path into the component a field wants. The object's components are tried in
    // their order and the first one the setter takes is used, so an object with two that fit gives
    // its first.
    Component* componentAt(const PendingRef& ref, const json& j, const Context& where) {
        GameObject* o = target(j, where);
        if (!o) return nullptr;
        for (auto& c : o->components()) {
            // The field's own setter knows its target type: try each component.
            std::vector<Component*> probe{c.get()};
            Value v = ref.field->kind == FieldKind::ComponentRef ? Value(c.get()) : Value(probe);
            // A successful probe has already written to the field. For a list the field then holds
            // this one component, until resolve sets the full list over it.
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
            // Nulls in the array stay in the list. checkRequired refuses them, but only where the
            // field is required.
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
    // The top-level objects of this document, which are also the only places where target looks
    // for a path.
    std::vector<GameObject*> roots_;
    std::map<const GameObject*, std::string> fileOf_;  // objects from included files
    LoadMemo memo_;
};

// Line and column of a byte, both counted from 1. In "ab\nc" byte 3 is 2:1, and byte 0 is always
// 1:1. Columns count bytes, so a character of several bytes moves the column by more than one. An
// offset past the end gives the end of the text.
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
    // Counts brackets without matching them, which is enough for a limit; a wrong or stray one is
    // left for the parser to report. It runs over the raw text before the parser builds anything.
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash never ends the string, so the quote and the bracket
            // in "a\"[" both stay inside it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 100th open level still passes and the 101st is reported.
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
    // The false tells the base class not to throw, so faults arrive through parse_error below,
    // where their position can be kept.
    explicit DomWithPlace(json& document) : json_sax_dom_parser(document, false) {}
    std::size_t place = 0;  // bytes read when the fault was found
    std::string message;
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        // In [1e999] six bytes are read and the token has five characters, so place becomes 6 - 4
        // = 2. parse takes off one more and points at byte 1, where the number starts.
        place = position;
        // A number out of range is read whole first: point at its start.
        if constexpr (std::is_same_v<Exception, json::out_of_range>) place -= std::min(place, token.size() - 1);
        message = e.what();
        return json_sax_dom_parser::parse_error(position, token, e);
    }
};

// Leaves `out` alone unless it returns true. `label` is what messages call the text, which for an
// included file holds the chain of files above it.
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
        // Covers what the library throws itself instead of handing to the handler. place may then
        // still be 0, which points at the start of the text.
        dom.message = e.what();
    }
    if (!ok) {
        // The library's text: "[json.exception.KIND.N] detail".
        std::string what = dom.message;
        // The library's syntax errors carry a line and column of their own before the words
        // "syntax error". Cutting there leaves only the place worked out here. Other errors lose
        // just their "[json.exception...] " prefix.
        auto syntax = what.find("syntax error");
        auto detail = what.find("] ");
        what = syntax != std::string::npos ? what.substr(syntax)
               : detail != std::string::npos ? what.substr(detail + 2)
                                             : what;
        // place counts the bytes read, the faulty one included, so that byte's own offset is one
        // less.
        error = oneLine(label + ":" + lineColumn(text, dom.place > 0 ? dom.place - 1 : 0) + ": malformed JSON: " + what);
        return false;
    }
    out = std::move(root);
    return true;
}


// --- includes, repeats and parameters ----------------------------------------
//
// Before anything is built the document is unfolded into plain entries:
// includes are read and spliced in, repeats written out and parameters
// substituted. Each object entry that came from another file carries that
// file's label under kFromKey, so the builder's messages name it and the
// chain of files that included it.

constexpr int kMaxIncludeDepth = 16;
// Holds for a written count and for the number of files a pattern matches.
constexpr int kMaxRepeat = 10000;
// What one scene may unfold to, in JSON values: a few files that include
// each other several times over must not eat the memory.
constexpr std::size_t kMaxValues = 500000;

using Env = std::map<std::string, json, std::less<>>;

// A digit may follow but not begin a name: "$x2" names x2, while "$2x" starts no name at all.
bool isVariableChar(char c, bool first) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (!first && c >= '0' && c <= '9');
}

}  // namespace

// What the loader keeps of included files between loads.
struct IncludeCache {
    // `file` is the path to open and `real` its canonical form, used to find cycles. `root` may be
    // used only while `parsed` is true, and it holds the file as written, before any unfolding.
    struct Entry {
        std::filesystem::path file, real;
        std::filesystem::file_time_type time;
        bool parsed = false;
        json root;
    };
    std::map<std::string, Entry, std::less<>> files;  // by the path the scenes give
};

namespace {

// Rewrites a parsed document in place, for one load. frames_ is the stack of files being unfolded,
// the top document first: the last label names faults and marks entries, and the canonical paths
// reveal cycles. checked_, matches_ and paths_ spare repeated disk lookups within the load; cache_
// belongs to the loader and outlives it.
class Unfold {
public:
    Unfold(const std::filesystem::path& dataDir, IncludeCache& cache, std::size_t& values)
        : dataDir_(dataDir), values_(values), cache_(cache) {}

    // Unfolds `root`, the top document of `label` (at `file`, if it is one), in place.
    void run(json& root, const std::string& label, const std::filesystem::path& file) {
        frames_.push_back(Frame{label, {}, {}});
        rootFile_ = file;
        Context where{label, "", "", ""};
        // Not reported here: Builder checks the same root next and words the message. The same
        // goes for an "objects" that is no array.
        if (!root.is_object()) return;
        root.erase("//");
        Env top;
        if (root.contains("settings")) {
            // Settings are parameters of the top document only. An included file starts from its
            // own parameters and sees a setting only when the include hands it over in "with".
            top = settings(root["settings"], where);
            root.erase("settings");
        }
        if (root.contains("objects") && root["objects"].is_array()) unfoldList(root["objects"], top, true, "", where, 1);
    }

private:
    struct Frame {
        std::string label;              // as errors name it, with the chain
        std::filesystem::path canonical;
        Env defaults;
    };

    // {"settings": "scenes/links.json"}: a file of named values (the
    // addresses the game's links open) that the top document takes as its
    // parameters, so what a maintainer sets is written in one place.
    Env settings(const json& name, const Context& where) {
        if (!name.is_string()) where.fail("settings: expected a file path such as \"scenes/links.json\", got " + describe(name));
        const std::string& relative = name.get_ref<const std::string&>();
        std::string label = relative + ", the settings of " + frames_.back().label;
        // Goes through the same cache as includes, so the file is read again only when it has
        // changed.
        const json& root = read(relative, label, where, "settings").root;
        Context inner{label, "", "", ""};
        if (!root.is_object()) inner.fail("expected a JSON object of names and their values");
        Env values;
        for (auto& [k, v] : root.items()) {
            if (k == "//") continue;
            // A name that breaks this rule could never be written as $name.
            if (k.empty() || !isVariableChar(k[0], true) ||
                !std::all_of(k.begin(), k.end(), [](char c) { return isVariableChar(c, false); }))
                inner.fail("'" + k + "' is not a setting name (letters, digits and _)");
            if (!v.is_string() && !v.is_number() && !v.is_boolean())
                inner.fail("'" + k + "': expected a text, a number or true or false, got " + describe(v));
            // Taken as written: a '$' inside a setting is not replaced.
            values[k] = v;
        }
        return values;
    }

    static std::filesystem::path canonical(const std::filesystem::path& file) {
        // Makes two spellings of one file equal, through links and "..", so that they can be
        // compared. If that fails the path is used as it came.
        std::error_code ec;
        auto c = std::filesystem::weakly_canonical(file, ec);
        return ec ? file : c;
    }

    // Called for each value as unfold comes to it, before going into it, so growth through nested
    // repeats is stopped on the way and not once the memory is full.
    void count(const Context& where) {
        if (++values_ > kMaxValues)
            where.fail("unfolds to more than " + std::to_string(kMaxValues) +
                       " values through its includes and repeats");
    }

    // Substitutes $name in a string: a string that is one parameter alone
    // takes the parameter's value and kind; elsewhere the value is written
    // into the text. $$ is a dollar sign.
    json text(const std::string& s, const Env& env, const Context& where) {
        if (s.find('$') == std::string::npos) return s;
        // Only a string that is one name from end to end takes this way out. With w = 3, "$w"
        // becomes the number 3 and can fill a number field, while "$w px" becomes the text "3 px".
        if (s.size() > 1 && s[0] == '$' && isVariableChar(s[1], true)) {
            std::size_t end = 1;
            while (end < s.size() && isVariableChar(s[end], false)) ++end;
            if (end == s.size()) return lookup(s.substr(1), env, where);
        }
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '$') {
                out += s[i];
                continue;
            }
            if (i + 1 < s.size() && s[i + 1] == '$') {
                out += '$';
                ++i;
                continue;
            }
            // Takes the longest name it can: "$nth" looks for nth, not for n followed by "th".
            std::size_t end = i + 1;
            while (end < s.size() && isVariableChar(s[end], end == i + 1)) ++end;
            // Reached when the dollar sign is the last character or is followed by something that
            // cannot begin a name.
            if (end == i + 1) where.fail("'$' in \"" + s + "\" starts no parameter name (write $$ for a dollar sign)");
            json v = lookup(s.substr(i + 1, end - i - 1), env, where);
            // The inserted text goes straight to the output and is not scanned again, so a value
            // may hold a dollar sign. Numbers, booleans and lists are written as JSON.
            out += v.is_string() ? v.get<std::string>() : v.dump();
            // The loop's own step then lands on the first character after the name. In "a$n-b" the
            // name ends before index 3, i becomes 2, and the loop goes on at the '-'.
            i = end - 1;
        }
        return out;
    }

    // A missing parameter is a fault, never an empty text, so that a typing error shows up at
    // once. The message lists what is set at this place.
    json lookup(const std::string& name, const Env& env, const Context& where) {
        auto it = env.find(name);
        if (it != env.end()) return it->second;
        std::string known;
        for (const auto& [k, v] : env) known += (known.empty() ? "" : ", ") + k;
        where.fail("unknown parameter '$" + name + "'" +
                   (known.empty() ? std::string(" (none is set here)") : " (set here: " + known + ")"));
    }

    // The name an entry will have, worked out before the entry is unfolded, so that a fault in its
    // first field can already be reported under the right path.
    static std::string entryName(const json& entry, const Env& env) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) return "";
        const std::string& n = entry["name"].get_ref<const std::string&>();
        if (n.find('$') == std::string::npos) return n;
        // Best effort, for a message's path; the substitution itself reports faults.
        std::string out;
        for (std::size_t i = 0; i < n.size(); ++i) {
            if (n[i] == '$' && i + 1 < n.size() && isVariableChar(n[i + 1], true)) {
                std::size_t end = i + 1;
                while (end < n.size() && isVariableChar(n[end], false)) ++end;
                auto it = env.find(n.substr(i + 1, end - i - 1));
                // Falls back to the name as written; unfolding the entry then reports the unknown
                // parameter.
                if (it == env.end()) return n;
                out += it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
                i = end - 1;
            } else {
                out += n[i];
            }
        }
        return out;
    }

    // Like unfold, but on a copy, for sources that must stay as they are: the arguments of an
    // include, and the count and grid of a repeat.
    json value(const json& in, const Env& env, bool objectList, const std::string& path, const Context& where,
               int depth) {
        json v = in;
        unfold(v, env, objectList, path, where, depth);
        return v;
    }

    // Unfolds `v` in place: only what holds an include, a repeat, a
    // parameter or a comment changes, so plain entries are never copied.
    void unfold(json& v, const Env& env, bool objectList, const std::string& path, const Context& where, int depth) {
        count(where);
        if (depth > kMaxNesting)
            where.fail("nested deeper than " + std::to_string(kMaxNesting) +
                       " levels of arrays and objects once its includes and repeats are unfolded");
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            // `s` lives inside `v`. text has finished with it before the assignment replaces the
            // string.
            if (s.find('$') != std::string::npos) v = text(s, env, where);
        } else if (v.is_array()) {
            unfoldList(v, env, objectList, path, where, depth);
        } else if (v.is_object()) {
            bool comment = false;
            for (auto it = v.begin(); it != v.end(); ++it) {
                const std::string& k = it.key();
                // Marks are put on an entry after it has been unfolded, and spliced entries are
                // not visited again. Finding the key here therefore means the file wrote it, which
                // would let it name a false origin.
                if (k == kFromKey) where.fail("the key '" + k + "' is the loader's own");
                if (k == "//") {
                    // Erased after the loop, since erasing during it would spoil the iterator. The
                    // comment's value is skipped, so it may hold a '$' and does not count toward
                    // the limit.
                    comment = true;
                    continue;
                }
                // The key decides whether the array below is a list of objects, where includes are
                // allowed and entries are marked with their file.
                unfold(it.value(), env, k == "children" || k == "objects", path, where, depth + 1);
            }
            if (comment) v.erase("//");
        }
    }

    void unfoldList(json& list, const Env& env, bool objectList, const std::string& path, const Context& where,
                    int depth) {
        auto special = [](const json& e) { return e.is_object() && (e.contains("include") || e.contains("repeat")); };
        // The common case: no entry changes the number of entries, so the array is unfolded where
        // it stands.
        if (std::none_of(list.begin(), list.end(), special)) {
            for (json& e : list) entry(e, env, objectList, path, where, depth);
            return;
        }
        // An include or repeat can give no entry, one or many, so the list is written anew, in the
        // order of the old one.
        json out = json::array();
        for (json& e : list) item(e, env, objectList, path, where, depth, out);
        list = std::move(out);
    }

    // One entry of an array, unfolded onto the end of `out`.
    void item(json& e, const Env& env, bool objectList, const std::string& path, const Context& where, int depth,
              json& out) {
        if (e.is_object() && e.contains("include")) {
            // Entries of other arrays, such as "components", may be repeated but not included.
            if (!objectList) where.fail("an include belongs in an \"objects\" or a \"children\" array");
            include(e, env, path, where, depth, out);
        } else if (e.is_object() && e.contains("repeat")) {
            repeat(e, env, objectList, path, where, depth, out);
        } else {
            entry(e, env, objectList, path, where, depth);
            out.push_back(std::move(e));
        }
    }

    // A plain entry, unfolded in place; an object entry from an included
    // file keeps which file that is.
    void entry(json& e, const Env& env, bool objectList, const std::string& path, const Context& where, int depth) {
        if (!objectList) {
            unfold(e, env, false, path, where, depth + 1);
            return;
        }
        // Extends the path for this entry and for everything below it; the neighbours in the list
        // keep the parent's.
        Context at = where;
        std::string name = entryName(e, env);
        at.objectPath = path.empty() ? name : path + "/" + name;
        unfold(e, env, false, at.objectPath, at, depth + 1);
        // More than one frame means that an included file is being unfolded, and the last is the
        // innermost. Entries of the top document stay unmarked, and Builder gives them its own
        // label.
        if (frames_.size() > 1 && e.is_object()) e[kFromKey] = frames_.back().label;
    }

    void include(const json& entry, const Env& env, const std::string& path, const Context& where, int depth,
                 json& out) {
        for (auto& [k, v] : entry.items())
            if (k != "include" && k != "with" && k != "//") where.fail("include: unknown key '" + k + "' (it takes \"include\" and \"with\")");
        const json& name = entry["include"];
        if (!name.is_string()) where.fail("include: expected a file path such as \"scenes/button.json\", got " + describe(name));
        std::string relative = text(name.get<std::string>(), env, where).get<std::string>();
        // frames_ counts the top document too, so with a limit of 16 the 16th nested include still
        // passes, with 16 frames open, and the 17th fails.
        if (static_cast<int>(frames_.size()) > kMaxIncludeDepth)
            where.fail("include '" + relative + "': includes nest deeper than " + std::to_string(kMaxIncludeDepth));
        // Labels grow inward: a file two levels down is called "c.json, included from b.json,
        // included from a.json".
        std::string label = relative + ", included from " + frames_.back().label;
        // Stays valid through the nested includes below: a map does not move its entries, and read
        // parses a file at most once in a load, so the root cannot change while it is in use.
        const IncludeCache::Entry& included = read(relative, label, where);
        const std::filesystem::path& real = included.real;
        // The top file's own place is looked up only once it includes anything.
        if (!rootFile_.empty() && frames_.front().canonical.empty()) frames_.front().canonical = canonical(rootFile_);
        // Compares canonical paths, not the written ones, so a cycle is found even when the file
        // is spelled in another way. A top document given as text has no path and is passed over.
        for (const Frame& f : frames_)
            if (!f.canonical.empty() && f.canonical == real) {
                std::string chain;
                for (const Frame& g : frames_) chain += (chain.empty() ? "" : " -> ") + labelOf(g);
                where.fail("include cycle: " + chain + " -> " + relative);
            }
        const json& root = included.root;
        Context inner{label, "", "", ""};
        if (!root.is_object()) inner.fail("expected a JSON object with an \"objects\" array");
        for (auto& [k, v] : root.items())
            if (k != "objects" && k != "parameters" && k != "//") inner.fail("unknown key '" + k + "'");
        if (!root.contains("objects") || !root["objects"].is_array()) inner.fail("expected an \"objects\" array");

        // The file's parameters: each with its default, or null for one the includer must give.
        Env params;
        if (root.contains("parameters")) {
            if (!root["parameters"].is_object())
                inner.fail("\"parameters\": expected an object of names and their defaults (null: none)");
            for (auto& [k, v] : root["parameters"].items()) {
                if (k.empty() || !isVariableChar(k[0], true) ||
                    !std::all_of(k.begin(), k.end(), [](char c) { return isVariableChar(c, false); }))
                    inner.fail("\"parameters\": '" + k + "' is not a parameter name (letters, digits and _)");
                // Defaults are stored as written; a $name inside one is not replaced.
                params[k] = v;
            }
        }
        if (entry.contains("with")) {
            const json& given = entry["with"];
            if (!given.is_object()) where.fail("include '" + relative + "': \"with\" expected an object of parameters");
            for (auto& [k, v] : given.items()) {
                // An argument the file does not declare is refused, which catches a misspelt name
                // that would otherwise leave the default in force.
                if (!params.count(k)) {
                    std::string known;
                    for (const auto& [p, d] : params) known += (known.empty() ? "" : ", ") + p;
                    where.fail("include '" + relative + "': it has no parameter '" + k + "'" +
                               (known.empty() ? std::string(" (it takes none)") : " (it takes: " + known + ")"));
                }
                // Unfolded with the includer's parameters, not the file's own, so "with": {"n":
                // "$n"} hands the outer n on.
                params[k] = value(v, env, false, path, where, depth + 1);
            }
        }
        // Checked after "with" is applied. Giving null counts the same as giving nothing.
        for (const auto& [k, v] : params)
            if (v.is_null()) where.fail("include '" + relative + "': needs parameter '" + k + "'");

        // Pushed only now, so faults in the arguments above name the includer, while those in the
        // file's entries name the file.
        frames_.push_back(Frame{label, real, {}});
        // A copy: the cached document must keep its $names for the next include, which may give
        // other parameters.
        json objects = root["objects"];
        // The path stays the includer's, because the file's objects are spliced into the list
        // where the include stood. Only `params` are visible inside.
        unfoldList(objects, params, true, path, inner, depth + 1);
        frames_.pop_back();
        for (json& o : objects) out.push_back(std::move(o));
    }

    // An included file, resolved and read once a run, and read again when
    // it has changed since (looked at once a load).
    const IncludeCache::Entry& read(const std::string& relative, const std::string& label, const Context& where,
                                    const std::string& what = "include") {
        auto it = cache_.files.find(relative);
        if (it == cache_.files.end()) {
            IncludeCache::Entry e;
            std::string error;
            if (!paths_.resolve(dataDir_, relative, e.file, error)) where.fail(what + ": " + error);
            e.real = canonical(e.file);
            // The cache is keyed by the path as the scenes write it. Two spellings of one file get
            // two entries, but share the same `real`.
            it = cache_.files.emplace(relative, std::move(e)).first;
        }
        IncludeCache::Entry& e = it->second;
        // True the first time a path is asked for in this load. Later includes of it take the
        // parsed document without touching the disk, so one load sees one state of each file.
        if (checked_.insert(relative).second) {
            std::error_code ec;
            auto time = std::filesystem::last_write_time(e.file, ec);
            if (ec) {
                e.parsed = false;
                where.fail(what + " '" + relative + "': cannot be read");
            }
            // Any difference in time counts, also an older one, as when a file is replaced by a
            // backup.
            if (!e.parsed || time != e.time) {
                // Cleared before reading, so that a file which fails to load is tried again next
                // time even if its time has not changed. It is set only once root and time are
                // both in place.
                e.parsed = false;
                std::string text, error;
                if (!readFile(e.file, text, error)) where.fail(what + " '" + relative + "': cannot be read");
                json root;
                // parse has already put the label, line and column in its message, so it is thrown
                // as it is and not wrapped by `where`.
                if (!parse(text, label, root, error)) throw LoadError{error};
                e.root = std::move(root);
                e.time = time;
                e.parsed = true;
            }
        }
        return e;
    }

    // Cuts "b.json, included from a.json" down to "b.json", so that the chain in a cycle's message
    // does not repeat itself.
    static std::string labelOf(const Frame& f) {
        auto comma = f.label.find(", included from ");
        return comma == std::string::npos ? f.label : f.label.substr(0, comma);
    }

    // {"repeat": N or "folder/*.txt", "each": ENTRY, "grid": {"x": [...], "y": [...]}}
    void repeat(const json& entry, const Env& env, bool objectList, const std::string& path, const Context& where,
                int depth, json& out) {
        for (auto& [k, v] : entry.items())
            if (k != "repeat" && k != "each" && k != "grid" && k != "//")
                where.fail("repeat: unknown key '" + k + "' (it takes \"repeat\", \"each\" and \"grid\")");
        if (!entry.contains("each")) where.fail("repeat: needs \"each\", the entry to repeat");
        // Unfolded first, so a parameter can give the count or the pattern. The kind decides which
        // it is: the number 3 is a count, while the text "3" is taken for a file pattern.
        json repeatValue = value(entry["repeat"], env, false, path, where, depth + 1);
        std::vector<std::string> files;
        long long times = 0;
        if (repeatValue.is_number_integer()) {
            // An unsigned value may not fit a long long. Anything over the limit becomes 10001,
            // which the next test refuses, and the message still shows the number as written.
            times = repeatValue.is_number_unsigned() && repeatValue.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxRepeat)
                        ? kMaxRepeat + 1
                        : repeatValue.get<long long>();
            if (times < 0 || times > kMaxRepeat)
                where.fail("repeat: a count from 0 to " + std::to_string(kMaxRepeat) + ", got " + repeatValue.dump());
        } else if (repeatValue.is_string()) {
            files = matching(repeatValue.get<std::string>(), where);
            times = static_cast<long long>(files.size());
        } else {
            where.fail("repeat: expected a count or a file pattern such as \"levels/block/*.txt\", got " +
                       describe(repeatValue));
        }
        std::vector<json> xs, ys;
        if (entry.contains("grid")) {
            const json& grid = entry["grid"];
            if (!grid.is_object()) where.fail("repeat: \"grid\" expected {\"x\": [...], \"y\": [...]}");
            for (auto& [k, v] : grid.items()) {
                if (k != "x" && k != "y") where.fail("repeat: \"grid\" takes \"x\" and \"y\", not '" + k + "'");
                if (!v.is_array() || v.empty())
                    where.fail("repeat: \"grid\": \"" + k + "\" expected a non-empty array");
            }
            if (!grid.contains("x") || !grid.contains("y")) where.fail("repeat: \"grid\" needs both \"x\" and \"y\"");
            // Unfolded once, with the parameters outside the repeat, so the grid's values cannot
            // use $n or $i.
            for (const json& x : grid["x"]) xs.push_back(value(x, env, false, path, where, depth + 2));
            for (const json& y : grid["y"]) ys.push_back(value(y, env, false, path, where, depth + 2));
            // Fewer entries than cells are fine and leave the last cells empty.
            if (static_cast<std::size_t>(times) > xs.size() * ys.size())
                where.fail("repeat: " + std::to_string(times) + " entries do not fit a grid of " +
                           std::to_string(xs.size()) + " by " + std::to_string(ys.size()));
        }
        for (long long i = 0; i < times; ++i) {
            // A fresh set of parameters for each pass. The counters hide outer ones of the same
            // name, so in nested repeats $n is that of the innermost.
            Env inner = env;
            // Counters are text, as names and paths need them.
            inner["n"] = std::to_string(i + 1);
            inner["i"] = std::to_string(i);
            inner["count"] = std::to_string(times);
            if (!files.empty()) inner["file"] = files[static_cast<std::size_t>(i)];
            if (!xs.empty()) {
                // Fills the grid row by row, x running fastest. With three x values, i = 4 takes
                // x[1] and y[1], the second place in the second row.
                inner["x"] = xs[static_cast<std::size_t>(i) % xs.size()];
                inner["y"] = ys[static_cast<std::size_t>(i) / xs.size()];
            }
            // Each pass needs its own copy, since unfolding replaces the $names in it.
            json one = entry["each"];
            // item also takes an include or another repeat as the repeated entry.
            item(one, inner, objectList, path, where, depth, out);
        }
    }

    // The files of a data folder whose names match a pattern with '*', by
    // name; a folder is read once a load, however many repeats go over it.
    const std::vector<std::string>& matching(const std::string& pattern, const Context& where) {
        auto known = matches_.find(pattern);
        if (known != matches_.end()) return known->second;
        auto slash = pattern.rfind('/');
        std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash);
        std::string name = pattern.substr(slash == std::string::npos ? 0 : slash + 1);
        auto star = name.find('*');
        if (star == std::string::npos || name.find('*', star + 1) != std::string::npos ||
            folder.find('*') != std::string::npos)
            where.fail("repeat: file pattern '" + pattern + "' needs one '*', in its last part");
        std::filesystem::path dir;
        std::string error;
        if (!paths_.resolve(dataDir_, folder.empty() ? "." : folder, dir, error)) where.fail("repeat: " + error);
        std::string head = name.substr(0, star), tail = name.substr(star + 1);
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            std::string f = e.path().filename().string();
            // The length test keeps head and tail from sharing characters: "ab*ba" must not match
            // "aba".
            if (e.is_regular_file(ec) && f.size() >= head.size() + tail.size() && f.starts_with(head) &&
                f.ends_with(tail))
                names.push_back(f);
        }
        if (ec) where.fail("repeat: folder '" + folder + "' cannot be read");
        // The directory comes in no set order; sorting makes the numbering of the entries the same
        // everywhere. It compares characters, so "10.txt" comes before "2.txt".
        std::sort(names.begin(), names.end());
        if (names.empty()) where.fail("repeat: no file matches '" + pattern + "'");
        if (names.size() > static_cast<std::size_t>(kMaxRepeat))
            where.fail("repeat: more than " + std::to_string(kMaxRepeat) + " files match '" + pattern + "'");
        // Puts the folder back in front, so $file is again a path from the data folder.
        for (std::string& f : names) f = folder.empty() ? f : folder + "/" + f;
        return matches_.emplace(pattern, std::move(names)).first->second;
    }

    const std::filesystem::path& dataDir_;
    std::size_t& values_;
    std::vector<Frame> frames_;
    IncludeCache& cache_;
    std::filesystem::path rootFile_;
    std::set<std::string, std::less<>> checked_;  // included files looked at in this load
    std::map<std::string, std::vector<std::string>, std::less<>> matches_;
    DataPaths paths_;  // folders looked up in this load
};

}  // namespace

JsonSceneLoader::JsonSceneLoader(std::filesystem::path dataDir, const TypeRegistry& registry)
    : dataDir_(std::move(dataDir)), registry_(registry), includes_(std::make_shared<IncludeCache>()) {}

// A second expander for the same kind replaces the first.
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
    // Messages use the short path for files inside the data folder, such as "scenes/menu.json",
    // and the full path for those outside it.
    std::string label = (ec || rel.empty() || rel.native().starts_with("..")) ? file.string() : rel.string();
    return buildFrom(scene, text, label, file, error);
}

bool JsonSceneLoader::buildText(Scene& scene, const std::string& text, const std::string& label, std::string& error) {
    // With no path the document is left out of the search for include cycles.
    return buildFrom(scene, text, label, {}, error);
}

// Parses, unfolds and builds, in that order, so faults in the text, includes or parameters are
// found before the scene is touched. A fault in building comes later: the objects made up to then
// are still in the scene when this returns false.
bool JsonSceneLoader::buildFrom(Scene& scene, const std::string& text, const std::string& label,
                                const std::filesystem::path& file, std::string& error) {
    json root;
    if (!parse(text, label, root, error)) return false;
    try {
        std::size_t values = 0;
        Unfold(dataDir_, *includes_, values).run(root, label, file);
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

// Lists the games that have at least one scene entry, sorted by name as the JSON library keeps its
// keys. A games file that cannot be read gives an empty list, and its error is dropped. The kind
// of the entries is not checked, so loadManifest may still refuse a game listed here.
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

// Reads the games file anew at each call and takes the scenes in the order they are listed.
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
    // Reset only once the game is found, then filled entry by entry. After a false return it may
    // hold part of the list, so callers must go by the result.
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
