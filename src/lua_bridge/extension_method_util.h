// Decides which functions of an extension class count as extension functions for scripts.
#pragma once

#include <string>

namespace ZLua {

// The shape of a host method that the decision needs; the host-type binding describes its methods so.
struct HostMethodInfo {
    std::string name;
    bool isStatic = false;
    bool isConstructor = false;
    bool hasExtensionMarker = false;  // its first parameter is marked as the extended object
};

class ExtensionMethodUtil {
  public:
    ExtensionMethodUtil() = delete;
    // An ordinary static method with the extension marker; anything else, null included, is not.
    static bool IsExtensionMethod(const HostMethodInfo* method);
};

}  // namespace ZLua
