// Gives a host method a second name under which scripts may call it.
#pragma once

#include <string>
#include <utility>

namespace ZLua {

struct LuaAliasAttribute {
    explicit LuaAliasAttribute(std::string alias) : Alias(std::move(alias)) {}
    std::string Alias;
};

}  // namespace ZLua
