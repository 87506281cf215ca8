// Runs one chunk that a developer typed into the game console, in the running game's script domain: as an
// expression first ("1 + 1", "GameMain.paused"), else as statements. Its results come back formatted by
// LuaValueFormatter, and what it printed meanwhile is captured for the console rather than written to
// standard output. Main thread only, between frames: never while a script call is on the domain's stack.
#pragma once

#include <string>
#include <string_view>

#include "lua_bridge/lua_domain.h"

namespace ZLua {

enum class ConsoleOutcome {
    Values,        // ran; `text` holds its results (empty when there were none)
    Incomplete,    // more lines needed (an unclosed block or string)
    CompileError,  // `text` holds the compiler's message
    RunError,      // `text` holds the error with its traceback
    Interrupted,   // stopped by a ScriptInterrupt (Ctrl-C); `text` holds where
    Busy,          // a script call is on the stack
};

struct ConsoleResult {
    ConsoleOutcome outcome = ConsoleOutcome::Values;
    std::string text;
    std::string printed;  // the chunk's print output, lines ending in "\n"
};

class LuaConsoleEvaluator {
  public:
    LuaConsoleEvaluator() = delete;

    static constexpr const char* CHUNK_NAME = "=console";

    static ConsoleResult Evaluate(LuaDomain& domain, std::string_view chunk);
};

}  // namespace ZLua
