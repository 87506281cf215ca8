/*
 * Turns JSON descriptions into trees of scene objects with their components and field values. It
 * works in two passes: the first creates the objects and components and queues their field values,
 * and the second converts and assigns these once the whole tree exists, so a field may refer to an
 * object described later. Faults in the description are thrown as a BuildError with the place in
 * the document, and the two entry points turn that into a failed result without objects. A missing
 * asset is the exception: it is logged and the build goes on.
 */
#include "platform/engine/object_builder.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_layers.h"
#include "platform/engine/type_info.h"
#include "platform/json/json_reader.h"

namespace Platform {
namespace {

using nlohmann::json;

// Thrown inside the builder and caught by BuildScene and BuildTemplate. The place is a slash path
// into the document, such as "/objects/0/components/1/type".
struct BuildError {
    std::string place;
    std::string message;
};

// A field assignment waiting for the whole tree to exist, so that references can be resolved.
struct PendingField {
    // Not owning: the component belongs to its scene object, which the tree under construction
    // keeps alive.
    Component* component;
    // The type in the component's chain of bases that declares the member, which is not always the
    // component's own type.
    const TypeInfo* owner;
    const MemberInfo* member;
    // Points into the parsed document, which therefore has to stay in place, unchanged, until
    // AssignFields has run.
    const json* value;
    std::string place;
};

}  // namespace

// Kept outside the unnamed namespace: scene objects and behaviours let it set their state while detached.
class ObjectTreeBuilder {
  public:
    // Keeps a reference to the caller's list of roots. The caller fills that list after
    // construction, and path lookups read it during AssignFields.
    ObjectTreeBuilder(std::vector<std::shared_ptr<GameObject>>& roots, std::string source)
        : roots_(roots), source_(std::move(source)) {}

    // Builds one object, its components and, by recursion, its children. Field values are checked
    // for known names here but not yet converted.
    std::shared_ptr<GameObject> BuildNode(const json& node, const std::string& place, int depth = 1) {
        // The root counts as level 1. Checking before anything is created also bounds the
        // recursion on deeply nested input.
        if (depth > ObjectBuilder::MAX_OBJECT_DEPTH) {
            throw BuildError{
                place, fmt::format("objects nested deeper than {} levels", ObjectBuilder::MAX_OBJECT_DEPTH)};
        }
        if (!node.is_object()) {
            throw BuildError{place, "an object description must be a JSON object"};
        }
        // A misspelt key such as "childs" ends the build with its place instead of being silently
        // ignored.
        for (const auto& [key, value] : node.items()) {
            if (key != "name" && key != "active" && key != "layer" && key != "components" &&
                key != "children") {
                throw BuildError{place + "/" + key, "unknown key '" + key + "'"};
            }
        }
        const auto name = node.find("name");
        if (name == node.end() || !name->is_string()) {
            throw BuildError{place + "/name", "an object needs a text name"};
        }
        auto go = std::make_shared<GameObject>(name->get<std::string>());
        if (const auto active = node.find("active"); active != node.end()) {
            if (!active->is_boolean()) {
                throw BuildError{place + "/active", "expected true or false"};
            }
            go->activeSelf_ = active->get<bool>();
        }
        if (const auto layer = node.find("layer"); layer != node.end()) {
            // The range is tested on the 64-bit value because narrowing first could hide a bad
            // number: 4294967296 would become 0 as a 32-bit int.
            if (!layer->is_number_integer() || layer->get<int64_t>() < 0 ||
                layer->get<int64_t>() >= RenderLayers::LAYER_COUNT) {
                throw BuildError{place + "/layer", "expected a layer from 0 to 31"};
            }
            go->layer_ = layer->get<int>();
        }
        if (const auto components = node.find("components"); components != node.end()) {
            if (!components->is_array()) {
                throw BuildError{place + "/components", "expected an array"};
            }
            for (size_t i = 0; i < components->size(); ++i) {
                BuildComponent(*go, (*components)[i], fmt::format("{}/components/{}", place, i));
            }
        }
        if (const auto children = node.find("children"); children != node.end()) {
            if (!children->is_array()) {
                throw BuildError{place + "/children", "expected an array"};
            }
            for (size_t i = 0; i < children->size(); ++i) {
                // The child comes back complete with its own children and is attached only then,
                // so the tree is joined from the leaves upwards.
                std::shared_ptr<GameObject> child =
                    BuildNode((*children)[i], fmt::format("{}/children/{}", place, i), depth + 1);
                child->AttachTo(go.get(), nullptr, child);
            }
        }
        return go;
    }

    // The second pass. It must run after the last root is in the list, since references are looked
    // up there. Fields are assigned in the order they were queued, a parent's before those of its
    // children.
    void AssignFields() {
        for (const PendingField& field : pending_) {
            // Remembered so that a missing asset can be logged with the path of the object that
            // wanted it.
            converting_ = field.component;
            const Value value = Convert(field.member->type, *field.value, field.place);
            Component* component = field.component;
            const TypeInfo& type = component->GetTypeInfo();
            // The setter expects the address of the part that declares the member, so the
            // component is first converted to its own described type and then cast to the owner.
            void* self = type.CastTo(type.fromObject(component), *field.owner);
            if (self == nullptr) {
                throw BuildError{field.place, "field does not belong to this component"};
            }
            try {
                // An exception from the setter, for instance over a value it refuses, becomes a
                // build error carrying the place of the field.
                field.member->set(self, value);
            } catch (const std::exception& e) {
                throw BuildError{field.place, e.what()};
            }
            converting_ = nullptr;
        }
    }

  private:
    void BuildComponent(GameObject& go, const json& node, const std::string& place) {
        if (!node.is_object()) {
            throw BuildError{place, "a component description must be a JSON object"};
        }
        for (const auto& [key, value] : node.items()) {
            if (key != "type" && key != "enabled" && key != "fields") {
                throw BuildError{place + "/" + key, "unknown key '" + key + "'"};
            }
        }
        const auto typeName = node.find("type");
        if (typeName == node.end() || !typeName->is_string()) {
            throw BuildError{place + "/type", "a component needs a text type"};
        }
        const TypeInfo* type = TypeRegistry::Find(typeName->get<std::string>());
        // A type that is known but has no way to create a component is reported like an unknown
        // one.
        if (type == nullptr || !type->createComponent) {
            throw BuildError{place + "/type",
                             "unknown component type '" + typeName->get<std::string>() + "'"};
        }
        std::shared_ptr<Component> component = type->createComponent();
        // Taken before ownership moves to the scene object in the next step; the rest of the
        // method and the queued fields use this pointer.
        Component* raw = component.get();
        go.AttachComponent(std::move(component));
        if (const auto enabled = node.find("enabled"); enabled != node.end()) {
            // The key is accepted only on behaviours; on another kind of component even a proper
            // true or false is an error.
            auto* behaviour = dynamic_cast<Behaviour*>(raw);
            if (!enabled->is_boolean() || behaviour == nullptr) {
                throw BuildError{place + "/enabled", "expected true or false on a behaviour"};
            }
            behaviour->enabled_ = enabled->get<bool>();
        }
        const auto fields = node.find("fields");
        if (fields == node.end()) {
            return;
        }
        if (!fields->is_object()) {
            throw BuildError{place + "/fields", "expected an object"};
        }
        for (const auto& [key, value] : fields->items()) {
            const std::string fieldPlace = place + "/fields/" + key;
            const auto [owner, member] = FindSerialized(*type, key);
            if (member == nullptr) {
                throw BuildError{fieldPlace, fmt::format("unknown field '{}' of {}", key, type->fullName)};
            }
            // The address taken is that of the element in the document, not of a loop copy, so it
            // stays valid after this method returns.
            pending_.push_back(PendingField{raw, owner, member, &value, fieldPlace});
        }
    }

    // Searches from the component's type towards its bases, so the most derived serialized member
    // wins. A derived member that is not serialized is passed over and does not hide a serialized
    // one in a base. Two nulls mean no match.
    static std::pair<const TypeInfo*, const MemberInfo*> FindSerialized(const TypeInfo& type,
                                                                        const std::string& name) {
        for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
            for (const MemberInfo& m : t->members) {
                if (m.serialized && m.name == name) {
                    return {t, &m};
                }
            }
        }
        return {nullptr, nullptr};
    }

    // Turns one JSON value into the kind the field declares. A case returns on a fitting value and
    // otherwise breaks out to the shared "expected, got" error at the end, so there is no
    // conversion between kinds such as text to number.
    Value Convert(const FieldType& type, const json& value, const std::string& place) {
        switch (type.kind) {
            case FieldKind::Bool:
                if (value.is_boolean()) {
                    return value.get<bool>();
                }
                break;
            case FieldKind::Int:
                if (value.is_number_integer()) {
                    // Values above the signed 64-bit limit are kept as unsigned by the parser.
                    // 9223372036854775807 passes, while 9223372036854775808 is refused here
                    // instead of turning negative.
                    if (value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX) {
                        throw BuildError{place, "integer out of range"};
                    }
                    return value.get<int64_t>();
                }
                break;
            case FieldKind::Float:
            case FieldKind::Double:
                // Whole numbers are accepted too: a 1 in the document becomes 1.0.
                if (value.is_number()) {
                    return value.get<double>();
                }
                // JSON has no words for them; serializers write them so. The field's owner decides whether
                // it takes one (a rectangle refuses them with a log line naming the object).
                if (value == "NaN") {
                    return std::numeric_limits<double>::quiet_NaN();
                }
                if (value == "Infinity" || value == "-Infinity") {
                    return value == "Infinity" ? std::numeric_limits<double>::infinity()
                                               : -std::numeric_limits<double>::infinity();
                }
                break;
            case FieldKind::String:
                if (value.is_string()) {
                    return value.get<std::string>();
                }
                break;
            case FieldKind::Enum:
                // A name or a number is passed on as it stands; whether the enumeration has such a
                // member is not checked at this point.
                if (value.is_string()) {
                    return value.get<std::string>();
                }
                if (value.is_number_integer()) {
                    return value.get<int64_t>();
                }
                break;
            case FieldKind::Object:
                return ResolveReference(type, value, place);
            case FieldKind::Struct:
                return BuildStruct(type, value, place);
            case FieldKind::List:
                if (value.is_array()) {
                    auto list = std::make_shared<ValueList>();
                    // Elements go through the same conversion with their index added to the place,
                    // so one bad element fails the whole build with its exact position.
                    for (size_t i = 0; i < value.size(); ++i) {
                        list->items.push_back(
                            Convert(*type.element, value[i], fmt::format("{}/{}", place, i)));
                    }
                    return list;
                }
                break;
            case FieldKind::Bytes:
            case FieldKind::Callable:
            case FieldKind::Any:
            case FieldKind::Void:
                throw BuildError{place, fmt::format("{} cannot be stored in a scene file", type.Describe())};
        }
        throw BuildError{place, fmt::format("expected {}, got {}", type.Describe(), value.type_name())};
    }

    // A structure as an object of its fields ({"x": 1, "y": 2}) or an array of them in declaration order
    // ([1, 2]); fields left out keep the structure's defaults.
    Value BuildStruct(const FieldType& type, const json& value, const std::string& place) {
        const TypeInfo* info = type.Type();
        // Without a way to make a default value there is nothing to assign into, so the structure
        // is refused whatever the JSON looks like.
        if (info == nullptr || info->makeDefault == nullptr) {
            throw BuildError{place, fmt::format("{} cannot be stored in a scene file", type.Describe())};
        }
        std::vector<const MemberInfo*> fields;
        for (const MemberInfo& m : info->members) {
            // Read-only members and properties are left out, so they take up no position in the
            // array form. The order of this list decides which field an array element goes to.
            if (m.isField && m.CanWrite()) {
                fields.push_back(&m);
            }
        }
        // Starts from the defaults and is then changed in place, which is how omitted fields keep
        // their default values.
        HostRef made = info->makeDefault();
        auto assign = [&](const MemberInfo& member, const json& item, const std::string& itemPlace) {
            const Value converted = Convert(member.type, item, itemPlace);
            try {
                member.set(made.object.get(), converted);
            } catch (const std::exception& e) {
                throw BuildError{itemPlace, e.what()};
            }
        };
        if (value.is_array()) {
            // Fewer values than fields are fine: for a structure of two fields, [1] sets the
            // first, while [1, 2, 3] is an error.
            if (value.size() > fields.size()) {
                throw BuildError{place, fmt::format("{} has {} fields, got {} values", info->fullName,
                                                    fields.size(), value.size())};
            }
            for (size_t i = 0; i < value.size(); ++i) {
                assign(*fields[i], value[i], fmt::format("{}/{}", place, i));
            }
            return made;
        }
        if (!value.is_object()) {
            throw BuildError{place, fmt::format("expected {} as an object or an array, got {}",
                                                info->fullName, value.type_name())};
        }
        for (const auto& entry : value.items()) {
            // A named copy: lambdas may not capture structured bindings before C++20's fix lands
            // in every compiler this builds with.
            const std::string& key = entry.key();
            const auto& item = entry.value();
            const auto found = std::find_if(fields.begin(), fields.end(),
                                            [&key](const MemberInfo* m) { return m->name == key; });
            if (found == fields.end()) {
                throw BuildError{place + "/" + key,
                                 fmt::format("unknown field '{}' of {}", key, info->fullName)};
            }
            // Nested structures and lists work because the assignment goes back through Convert
            // with a longer place.
            assign(**found, item, place + "/" + key);
        }
        return made;
    }

    // Assets are named, not referred to: a missing one is logged with the object that wanted it and
    // leaves the field empty, so a screen still loads without one picture.
    Value ResolveAsset(const TypeInfo& wanted, const json& value, const std::string& place,
                       const Component* component) {
        const std::string name = value.get<std::string>();
        Engine* engine = Engine::CurrentOrNull();
        // With no engine running the asset counts as missing, so the build logs an error and
        // continues.
        Object* asset = engine != nullptr ? engine->Assets().Find(wanted, name) : nullptr;
        if (asset != nullptr) {
            // The reference is weak, so the value handed to the field does not by itself keep the
            // asset alive.
            return asset->weak_from_this();
        }
        const GameObject* go = component != nullptr ? component->GetGameObject() : nullptr;
        Debug::LogError(fmt::format("{}: {}: no {} named '{}' for '{}'", source_, place, wanted.fullName,
                                    name, go != nullptr ? go->Path() : std::string("?")));
        return std::monostate{};
    }

    // Accepts null for an empty reference, a plain text for asset types, and {"ref": "path"} for a
    // scene object or one of its components. Apart from a missing asset, a reference that cannot
    // be resolved ends the build.
    Value ResolveReference(const FieldType& type, const json& value, const std::string& place) {
        if (value.is_null()) {
            return std::monostate{};
        }
        // Tested before the "ref" form. A plain text for a type that is not an asset falls through
        // and is reported as malformed.
        if (const TypeInfo* wanted = type.Type(); value.is_string() && wanted != nullptr && wanted->isAsset) {
            return ResolveAsset(*wanted, value, place, converting_);
        }
        // Anything but an object with exactly one key yields the end iterator, so a single
        // comparison below covers wrong kinds, extra keys and a missing "ref".
        const auto ref = value.is_object() && value.size() == 1 ? value.find("ref") : value.end();
        if (ref == value.end() || !ref->is_string()) {
            throw BuildError{place, "expected null or {\"ref\": \"path\"}"};
        }
        const std::string path = ref->get<std::string>();
        GameObject* target = FindPath(path);
        if (target == nullptr) {
            throw BuildError{place, "no object at path '" + path + "'"};
        }
        const TypeInfo* wanted = type.Type();
        // A field typed as the scene object itself, or one without a described type, takes the
        // object; other types are looked up among its components.
        if (wanted == nullptr || wanted == &GameObject::StaticType()) {
            return target->weak_from_this();
        }
        Component* component = target->GetComponent(*wanted);
        if (component == nullptr) {
            throw BuildError{place, fmt::format("no {} on '{}'", wanted->fullName, path)};
        }
        return component->weak_from_this();
    }

    // Resolves a path whose first part names a root: "Menu/Panel/Title" finds the root "Menu" and
    // asks it for "Panel/Title".
    GameObject* FindPath(const std::string& path) const {
        const size_t slash = path.find('/');
        // Without a slash the position is npos and substr returns the whole path as the root's
        // name.
        const std::string rootName = path.substr(0, slash);
        // Several roots may share a name. They are tried in order, so a longer path can still be
        // found under the second when the first lacks that child.
        for (const auto& root : roots_) {
            if (root->Name() != rootName) {
                continue;
            }
            if (slash == std::string::npos) {
                return root.get();
            }
            if (GameObject* found = root->FindChild(std::string_view(path).substr(slash + 1))) {
                return found;
            }
        }
        return nullptr;
    }

    std::vector<std::shared_ptr<GameObject>>& roots_;
    std::string source_;
    std::vector<PendingField> pending_;
    const Component* converting_ = nullptr;  // the component whose field is being converted
};

namespace {

// Starts from a fresh result, so objects built before the fault are not handed out. An empty
// place, meaning the document itself, is shown as "/".
BuildResult Fail(const std::string& source, const BuildError& error) {
    BuildResult result;
    result.error = fmt::format("{}: {}: {}", source, error.place.empty() ? "/" : error.place, error.message);
    return result;
}

}  // namespace

BuildResult ObjectBuilder::BuildScene(std::string_view jsonText, const std::string& source) {
    Json::JsonError jsonError;
    std::optional<json> parsed = Json::Parse(jsonText, source, &jsonError, ObjectBuilder::MAX_JSON_DEPTH);
    if (!parsed) {
        BuildResult result;
        // The parser was given the source name already, so its message is used without passing
        // through Fail.
        result.error = jsonError.message;
        return result;
    }
    // Has to outlive the builder, whose queued fields point into it; it is declared outside the
    // try block for the whole build.
    json document = std::move(*parsed);
    BuildResult result;
    try {
        if (!document.is_object()) {
            throw BuildError{"", "a scene must be a JSON object"};
        }
        for (const auto& [key, value] : document.items()) {
            if (key != "name" && key != "objects") {
                throw BuildError{"/" + key, "unknown key '" + key + "'"};
            }
        }
        if (const auto name = document.find("name"); name != document.end()) {
            if (!name->is_string()) {
                throw BuildError{"/name", "expected a text"};
            }
            result.sceneName = name->get<std::string>();
        }
        const auto objects = document.find("objects");
        if (objects == document.end() || !objects->is_array()) {
            throw BuildError{"/objects", "a scene needs an array of objects"};
        }
        ObjectTreeBuilder builder(result.roots, source);
        for (size_t i = 0; i < objects->size(); ++i) {
            // A root joins the list only when its tree is complete, in document order, which is
            // also the order FindPath searches.
            result.roots.push_back(builder.BuildNode((*objects)[i], fmt::format("/objects/{}", i)));
        }
        // Runs after the loop, so a field in the first object can refer to the last one.
        builder.AssignFields();
    } catch (const BuildError& error) {
        return Fail(source, error);
    }
    return result;
}

// Builds a single object from a document the caller owns and must keep for the length of the call.
// With one root in the list, reference paths must start with that root's name, and places start at
// the document itself, as in "/components/0".
BuildResult ObjectBuilder::BuildTemplate(const nlohmann::json& document, const std::string& source) {
    BuildResult result;
    try {
        ObjectTreeBuilder builder(result.roots, source);
        result.roots.push_back(builder.BuildNode(document, ""));
        builder.AssignFields();
    } catch (const BuildError& error) {
        return Fail(source, error);
    }
    return result;
}

}  // namespace Platform
