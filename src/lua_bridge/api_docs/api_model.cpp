/*
 * Turns host type descriptions into a plain model of names and annotation texts. Build cleans and
 * sorts the list, hands it whole to a Builder, describes each type in turn and then derives the
 * namespace tables from the resulting Lua paths. Types refer to each other by class name, and a
 * reference outside the list falls back to a base or a general type. The model holds copied text,
 * not pointers to the descriptions.
 */
#include "lua_bridge/api_docs/api_model.h"

#include <algorithm>
#include <array>
#include <set>

namespace ZLua {
namespace {

using Platform::FieldKind;
using Platform::FieldType;
using Platform::TypeInfo;

// Needs the full list up front: a type may refer to one that is described later, and known_
// decides whether that name may be written.
class Builder {
  public:
    explicit Builder(std::span<const TypeInfo* const> types) : known_(types.begin(), types.end()) {}

    ApiType Describe(const TypeInfo& type) const {
        ApiType api;
        api.fullName = type.fullName;
        api.className = ApiModel::ClassNameOf(type.fullName);
        // A name such as "Action`1" has no path in Lua syntax, so its path stays empty while its
        // class name is still usable.
        api.luaPath = IsLuaPath(type.fullName) ? type.fullName : std::string();
        if (type.base != nullptr) {
            // "any" is Visible's answer for no listed ancestor; as a base it would be meaningless,
            // so it becomes empty.
            const std::string base = Visible(type.base);
            api.base = base == "any" ? std::string() : base;
        }
        // The order of the tests matters when several flags are set: enum wins over static class,
        // and static class over struct.
        api.kind = type.isEnum          ? ApiTypeKind::Enum
                   : type.isStaticClass ? ApiTypeKind::StaticClass
                   : type.isStruct      ? ApiTypeKind::Struct
                                        : ApiTypeKind::Class;
        api.isFlags = type.isFlags;
        for (const auto& entry : type.enumEntries) {
            api.enumValues.push_back({entry.name, entry.value});
        }
        AddFields(api, type.members, false);
        AddFields(api, type.staticMembers, true);
        for (const auto& method : type.methods) {
            AddMethod(api, method, false);
        }
        for (const auto getter : type.extensionTypes) {
            const TypeInfo* extension = getter();
            if (extension == nullptr) {
                continue;
            }
            for (const auto& method : extension->methods) {
                // An extension method is a static one whose first parameter receives the object,
                // so one without parameters cannot be called on an instance and is left out.
                if (method.isStatic && !method.params.empty()) {
                    AddMethod(api, method, true);
                }
            }
        }
        for (const auto& constructor : type.constructors) {
            api.constructors.push_back(Params(constructor.params, 0));
        }
        if (type.indexer && !type.indexer->indexes.empty()) {
            // One key type is recorded: of an indexer with several indexes, the first.
            api.indexKey = Text(type.indexer->indexes.front());
            api.indexValue = Text(type.indexer->value);
        }
        return api;
    }

    // The annotation type of a value of `type`.
    std::string Text(const FieldType& type) const {
        std::string text = BareText(type);
        if (type.nullable && text != "any" && text != "nil") {
            // "any" already admits nil. A function type needs the parentheses, since in "fun():
            // string|nil" the nil would belong to the result instead of the function.
            return (text.starts_with("fun(") ? "(" + text + ")" : text) + "|nil";
        }
        return text;
    }

  private:
    static bool IsLuaPath(std::string_view fullName) {
        size_t start = 0;
        // The bound includes the end so that an empty last segment is tested as well: for "A." the
        // second pass starts at 2, sees "" and refuses the name. An empty full name fails the same
        // way.
        while (start <= fullName.size()) {
            const size_t end = std::min(fullName.find('.', start), fullName.size());
            if (!ApiModel::IsLuaName(fullName.substr(start, end - start))) {
                return false;
            }
            start = end + 1;
        }
        return true;
    }

    // Walks from the type itself up through its bases and names the first listed one, so scripts
    // still get the members of that ancestor.
    std::string Visible(const TypeInfo* type) const {
        for (; type != nullptr; type = type->base) {
            if (known_.contains(type)) {
                return ApiModel::ClassNameOf(type->fullName);
            }
        }
        return "any";
    }

    std::string BareText(const FieldType& type) const {
        switch (type.kind) {
            case FieldKind::Bool:
                return "boolean";
            case FieldKind::Int:
                return "integer";
            case FieldKind::Float:
            case FieldKind::Double:
                return "number";
            case FieldKind::String:
            case FieldKind::Bytes:
                return "string";
            case FieldKind::Enum:
                // known_ holds no null pointers, as Build removes them, so a null type is not
                // found and not dereferenced. An unlisted enumeration is written as the number it
                // crosses as.
                return known_.contains(type.Type()) ? ApiModel::ClassNameOf(type.Type()->fullName)
                                                    : "integer";
            case FieldKind::Object:
            case FieldKind::Struct:
                return Visible(type.Type());
            case FieldKind::List:
                return ListText(type);
            case FieldKind::Callable:
                return CallableText(type);
            case FieldKind::Any:
                return "any";
            case FieldKind::Void:
                return "nil";
        }
        return "any";
    }

    std::string ListText(const FieldType& type) const {
        if (!type.element) {
            return "any[]";
        }
        const std::string element = Text(*type.element);
        // "[]" binds tighter than "|": a list of nullable strings must read "(string|nil)[]",
        // because "string|nil[]" means a string or a list of nil. Function types are wrapped for
        // the same reason.
        const bool compound = element.find('|') != std::string::npos || element.starts_with("fun(");
        return (compound ? "(" + element + ")" : element) + "[]";
    }

    std::string CallableText(const FieldType& type) const {
        if (!type.signature) {
            return "function";
        }
        std::string text = "fun(";
        for (size_t i = 0; i < type.signature->params.size(); ++i) {
            // The signature carries types without names, so the names are made up by position:
            // "fun(arg1: integer, arg2: string)". The inner parentheses build a std::string first;
            // two character pointers could not be added.
            text += (i > 0 ? ", " : "") + ("arg" + std::to_string(i + 1)) + ": " +
                    Text(type.signature->params[i]);
        }
        text += ")";
        if (type.signature->result && type.signature->result->kind != FieldKind::Void) {
            text += ": " + Text(*type.signature->result);
        }
        return text;
    }

    std::vector<ApiParam> Params(const std::vector<Platform::ParamInfo>& params, size_t skip) const {
        std::vector<ApiParam> out;
        for (size_t i = skip; i < params.size(); ++i) {
            // Numbering restarts after the skipped parameters: with skip 1, the second host
            // parameter becomes arg1, the first one a script passes.
            out.push_back({"arg" + std::to_string(i - skip + 1), Text(params[i].type),
                           params[i].defaultValue.has_value()});
        }
        return out;
    }

    void AddFields(ApiType& api, const std::vector<Platform::MemberInfo>& members, bool isStatic) const {
        for (const auto& member : members) {
            api.fields.push_back({member.name, Text(member.type), isStatic, member.CanRead(),
                                  member.CanWrite(), member.type.kind == FieldKind::Callable});
        }
    }

    void AddMethod(ApiType& api, const Platform::MethodInfo& method, bool extension) const {
        ApiFunction function;
        function.name = method.name;
        // Extensions are static where they are declared, but scripts call them on the object with
        // ":", so they are listed as instance methods without their first parameter.
        function.isStatic = method.isStatic && !extension;
        function.params = Params(method.params, extension ? 1 : 0);
        function.result = method.result.kind == FieldKind::Void ? std::string() : Text(method.result);
        function.genericArity = method.genericArity;
        function.isExtension = extension;
        api.methods.push_back(function);
        for (const std::string& alias : method.aliases) {
            // Each alias repeats the whole signature and directly follows its overload, the order
            // that isAlias relies on.
            ApiFunction aliased = function;
            aliased.name = alias;
            aliased.isAlias = true;
            api.methods.push_back(std::move(aliased));
        }
    }

    std::set<const TypeInfo*> known_;
};

}  // namespace

bool ApiModel::IsLuaName(std::string_view name) {
    static constexpr std::array<std::string_view, 22> KEYWORDS = {
        "and", "break", "do",  "else", "elseif", "end",    "false",  "for",  "function", "goto",  "if",
        "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};
    // A leading digit is refused here because the character test below would accept it: "2D"
    // fails, "D2" passes.
    if (name.empty() || (name.front() >= '0' && name.front() <= '9')) {
        return false;
    }
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    // The comparison is case-sensitive, as Lua is: "end" is refused and "End" is a valid name.
    return plain && std::find(KEYWORDS.begin(), KEYWORDS.end(), name) == KEYWORDS.end();
}

std::string ApiModel::ClassNameOf(std::string_view fullName) {
    std::string name(fullName);
    // Replaces byte by byte, so the length is kept and a character of several UTF-8 bytes becomes
    // several underscores.
    for (char& c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '.';
        if (!kept) {
            c = '_';
        }
    }
    return name;
}

ApiModel ApiModel::Build(std::span<const Platform::TypeInfo* const> types) {
    std::vector<const TypeInfo*> sorted(types.begin(), types.end());
    // Nulls go first because the comparisons below dereference each pointer. Sorting then puts
    // equal names side by side, the only place where std::unique finds duplicates.
    sorted.erase(std::remove(sorted.begin(), sorted.end(), nullptr), sorted.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->fullName < b->fullName; });
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const TypeInfo* a, const TypeInfo* b) { return a->fullName == b->fullName; }),
                 sorted.end());
    const Builder builder(sorted);
    ApiModel model;
    std::set<std::string> paths;
    for (const TypeInfo* type : sorted) {
        model.types_.push_back(builder.Describe(*type));
        if (!model.types_.back().luaPath.empty()) {
            paths.insert(model.types_.back().luaPath);
        }
    }
    std::set<std::string> tables;
    for (const ApiType& type : model.types_) {
        // Visits each dotted prefix, shortest first. "Framework.Location.GpsFix" yields
        // "Framework" and "Framework.Location"; the second is dropped when it is itself a type's
        // path, since that type's table already exists. The set keeps shared prefixes from being
        // added twice.
        for (size_t dot = type.luaPath.find('.'); dot != std::string::npos;
             dot = type.luaPath.find('.', dot + 1)) {
            const std::string prefix = type.luaPath.substr(0, dot);
            if (!paths.contains(prefix) && tables.insert(prefix).second) {
                model.tables_.push_back(prefix);
            }
        }
    }
    // A prefix sorts before any longer name that begins with it, which gives the outer-first
    // order.
    std::sort(model.tables_.begin(), model.tables_.end());
    return model;
}

}  // namespace ZLua
