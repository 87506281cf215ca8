// Writes the language-server annotation files of an ApiModel ("---@class", "---@field", "---@param",
// "---@return", "---@overload", "---@enum"), one file per top-level namespace plus the zlua utility table,
// so an editor completes and checks the host calls of a game's scripts. Every file is plain Lua that
// compiles (luac -p) and does nothing when run.
#pragma once

#include <map>
#include <string>

#include "lua_bridge/api_docs/api_model.h"

namespace ZLua {

class LuaAnnotationWriter {
  public:
    LuaAnnotationWriter() = delete;

    // The global namespace's types go to this file.
    static constexpr const char* GLOBALS_FILE = "globals.lua";
    static constexpr const char* ZLUA_FILE = "zlua.lua";

    // File name -> content.
    static std::map<std::string, std::string> Write(const ApiModel& model);
};

}  // namespace ZLua
