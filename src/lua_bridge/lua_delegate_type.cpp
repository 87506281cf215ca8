/*
 * Builds the full name of a callable type from its result and argument type names.
 */
#include "lua_bridge/lua_delegate_type.h"

namespace ZLua {

std::string DelegateTypeName(std::string_view resultName,
                             const std::vector<std::string_view>& argumentNames) {
    // A void result is left out: System.Void with one System.Single gives
    // System.Action<System.Single>, while System.String without arguments gives
    // System.Func<System.String>.
    const bool isAction = resultName == "System.Void";
    std::string name = isAction ? "System.Action" : "System.Func";
    std::vector<std::string_view> parameters = argumentNames;
    if (!isAction) {
        parameters.push_back(resultName);
    }
    if (parameters.empty()) {
        return name;
    }
    name += '<';
    for (size_t i = 0; i < parameters.size(); ++i) {
        name += i == 0 ? "" : ", ";
        name += parameters[i];
    }
    name += '>';
    return name;
}

}  // namespace ZLua
