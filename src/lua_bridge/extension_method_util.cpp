/*
 * Tests the pointer first, so null yields false before any flag is read.
 */
#include "lua_bridge/extension_method_util.h"

namespace ZLua {

bool ExtensionMethodUtil::IsExtensionMethod(const HostMethodInfo* method) {
    return method != nullptr && method->isStatic && !method->isConstructor && method->hasExtensionMarker;
}

}  // namespace ZLua
