// Names classes of extension functions that scripts may call as if they were instance methods of the
// annotated type. A missing list is an empty one; null entries are kept for the binding to report.
#pragma once

#include <vector>

namespace Platform {
class TypeInfo;
}

namespace ZLua {

struct LuaExtensionAttribute {
    LuaExtensionAttribute() = default;
    explicit LuaExtensionAttribute(std::vector<const Platform::TypeInfo*> extensionTypes)
        : ExtensionTypes(std::move(extensionTypes)) {}
    explicit LuaExtensionAttribute(const std::vector<const Platform::TypeInfo*>* extensionTypes)
        : ExtensionTypes(extensionTypes != nullptr ? *extensionTypes
                                                   : std::vector<const Platform::TypeInfo*>{}) {}

    std::vector<const Platform::TypeInfo*> ExtensionTypes;
};

}  // namespace ZLua
