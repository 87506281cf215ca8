// Reloads one module of the running script domain in place: the module's new source runs as require
// would run it, and its result's fields replace those of the table that package.loaded already holds, so
// every script that kept the module table sees the new functions and the module's state starts afresh.
// Functions of the new source that refer to their own module table are pointed at the kept table, globals
// that named the new table name the kept one, and the module's `on_reload(module)` runs last when it has
// one. Main thread only, and never while a script call is on the domain's stack.
#pragma once

#include <string>
#include <string_view>

#include "lua_bridge/lua_domain.h"

namespace ZLua {

enum class ModuleReloadOutcome {
    Reloaded,
    NotLoaded,      // nothing required it yet: the next require reads the new source anyway
    CompileError,   // the new source does not compile: the old code stays
    RunError,       // the new source raised while it ran: the old table stays as it was
    NotReloadable,  // the module is no table (or the new source returns none): only a reboot replaces it
    Busy,           // a script call is on the stack: try again between frames
};

struct ModuleReloadResult {
    ModuleReloadOutcome outcome = ModuleReloadOutcome::Reloaded;
    // The compile or run error, why the module is not reloadable, or the error of `on_reload`.
    std::string message;
    bool onReloadFailed = false;
};

class LuaModuleReloader {
  public:
    LuaModuleReloader() = delete;

    // `chunkName` as the module's searcher names it ("@Common/Main.lua"), so tracebacks read the same.
    static ModuleReloadResult Reload(LuaDomain& domain, const std::string& moduleName,
                                     std::string_view source, const std::string& chunkName);
};

}  // namespace ZLua
