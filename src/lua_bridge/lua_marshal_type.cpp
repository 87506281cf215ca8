/*
 * Maps each marshal kind to the spelling of its enumerator; the returned views refer to string
 * literals and stay valid for the whole run.
 */
#include "lua_bridge/lua_marshal_type.h"

namespace ZLua {

std::string_view LuaMarshalTypeName(LuaMarshalType type) {
    switch (type) {
        case LuaMarshalType::Default:
            return "Default";
        case LuaMarshalType::UserData:
            return "UserData";
        case LuaMarshalType::Bytes:
            return "Bytes";
        case LuaMarshalType::OpaqueValue:
            return "OpaqueValue";
        case LuaMarshalType::UnpackedValues:
            return "UnpackedValues";
        case LuaMarshalType::Table:
            return "Table";
        case LuaMarshalType::ActualTypeUserData:
            return "ActualTypeUserData";
    }
    // Reached only by a value cast from an integer outside 0 to 6.
    return "Unknown";
}

}  // namespace ZLua
