// The annotation that chooses how one value crosses to scripts: on a type, a field, a property, a
// parameter or a return value. Composite kinds list the members that cross; a name ending in "?" marks an
// optional member. Checked when the binding resolves it (LuaMarshalBinding::Resolve).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lua_bridge/lua_marshal_type.h"

namespace ZLua {

struct LuaMarshalAsAttribute {
    explicit LuaMarshalAsAttribute(LuaMarshalType type, std::vector<std::string> members = {})
        : MarshalType(type), Members(std::move(members)) {}

    LuaMarshalType MarshalType;
    std::vector<std::string> Members;
};

}  // namespace ZLua
