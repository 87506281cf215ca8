// How a value crosses between host and script, and in which direction a conversion runs.
#pragma once

#include <cstdint>
#include <string_view>

namespace ZLua {

enum class LuaMarshalType : int32_t {
    Default = 0,             // the binding's rule for the declared type
    UserData = 1,            // a userdata that refers to the host object
    Bytes = 2,               // a byte array as a Lua string of the same bytes
    OpaqueValue = 3,         // an opaque handle, read and replaced with zlua.get/set_opaquevalue
    UnpackedValues = 4,      // the listed members as consecutive Lua values
    Table = 5,               // a Lua table keyed by the listed member names
    ActualTypeUserData = 6,  // a userdata typed by the object's run-time type
};

enum class LuaMarshalDirection : int32_t {
    ScriptToHost = 0,
    HostToScript = 1,
};

// The member's name as scripts and messages write it ("UnpackedValues").
std::string_view LuaMarshalTypeName(LuaMarshalType type);

}  // namespace ZLua
