#include "lua_bridge/binding/types/generic_type_definitions.h"

#include <algorithm>
#include <memory>
#include <string>

#include "lua_bridge/binding/zlua_binding.h"
#include "platform/engine/game_object_map.h"
#include "platform/engine/int_list.h"
#include "util/string_map_script_type.h"

namespace ZLua {
namespace {

using Platform::GenericArgs;
using Platform::TypeInfo;

// The closed types with a description of their own, by closed name. A definition closes only to these:
// a list or map of other arguments has no host implementation to stand for it.
const TypeInfo* DescribedClosing(const std::string& closedName) {
    for (const TypeInfo* type : {&Platform::IntList::StaticType(), &Platform::GameObjectMap::StaticType(),
                                 &Framework::StringMapScriptType()}) {
        if (type->fullName == closedName) {
            return type;
        }
    }
    return nullptr;
}

// A callback definition closes to a callable type that the host declares (and so can call scripts with):
// the visible type source lists those; the binding's own made ones count too.
const TypeInfo* DeclaredCallable(const std::string& closedName) {
    if (const TypeInfo* listed = ZLuaBinding::Types().Find(closedName)) {
        return ZLuaFunctions::CallableSignatureOf(*listed) != nullptr ? listed : nullptr;
    }
    const TypeInfo* made = ZLuaFunctions::FindBindingType(closedName);
    return made != nullptr && ZLuaFunctions::CallableSignatureOf(*made) != nullptr ? made : nullptr;
}

std::unique_ptr<TypeInfo> Definition(std::string fullName, int arity,
                                     const TypeInfo* (*closing)(const std::string&)) {
    auto info = std::make_unique<TypeInfo>();
    info->fullName = std::move(fullName);
    info->genericArity = arity;
    info->isStaticClass = true;  // an open definition has no instances
    const TypeInfo* self = info.get();
    info->makeGenericType = [self, closing](GenericArgs typeArgs) -> const TypeInfo* {
        if (typeArgs.size() != static_cast<size_t>(self->genericArity)) {
            return nullptr;
        }
        for (const TypeInfo* arg : typeArgs) {
            if (arg == nullptr || arg->IsGenericDefinition()) {
                return nullptr;
            }
        }
        return closing(GenericTypeDefinitions::ClosedName(*self, typeArgs));
    };
    return info;
}

struct Definitions {
    std::vector<std::unique_ptr<TypeInfo>> owned;
    std::vector<const TypeInfo*> all;

    Definitions() {
        owned.push_back(Definition("System.Collections.Generic.List`1", 1, &DescribedClosing));
        owned.push_back(Definition("System.Collections.Generic.Dictionary`2", 2, &DescribedClosing));
        owned.push_back(Definition("System.Action`1", 1, &DeclaredCallable));
        owned.push_back(Definition("System.Action`2", 2, &DeclaredCallable));
        owned.push_back(Definition("System.Action`3", 3, &DeclaredCallable));
        for (const auto& info : owned) {
            all.push_back(info.get());
        }
    }
};

}  // namespace

const std::vector<const TypeInfo*>& GenericTypeDefinitions::All() {
    static const Definitions definitions;
    return definitions.all;
}

bool GenericTypeDefinitions::IsCallbackDefinition(const TypeInfo& type) {
    if (!type.IsGenericDefinition()) {
        return false;
    }
    const std::vector<const TypeInfo*>& all = All();
    return std::find(all.begin(), all.end(), &type) != all.end() &&
           type.fullName.starts_with("System.Action`");
}

std::string GenericTypeDefinitions::ClosedName(const TypeInfo& definition, GenericArgs typeArgs) {
    std::string name = definition.fullName + "[";
    for (size_t i = 0; i < typeArgs.size(); ++i) {
        if (i > 0) {
            name += ',';
        }
        name += typeArgs[i]->fullName;
    }
    name += ']';
    return name;
}

}  // namespace ZLua
