#include "lua_bridge/devtools/lua_console_session.h"

#include "lua_bridge/devtools/lua_console_evaluator.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/zlua_native.h"

namespace ZLua {
namespace {

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string WithNewline(std::string text) {
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    return text;
}

}  // namespace

std::string LuaConsoleSession::Feed(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (pending_.empty() && IsBlank(line)) {
        return {};
    }
    if (!pending_.empty()) {
        pending_ += '\n';
    }
    pending_.append(line);
    if (pending_.size() > MAX_CHUNK_BYTES) {
        pending_.clear();
        return "console: the chunk is longer than 1 MiB and was dropped\n";
    }
    if (!ZLuaNative::HasDomain() || Framework::GLuaEnv::IsResetPending()) {
        pending_.clear();
        return "console: the game has no script domain right now (it is starting or rebooting)\n";
    }
    ConsoleResult result = LuaConsoleEvaluator::Evaluate(ZLuaNative::Domain(), pending_);
    if (result.outcome == ConsoleOutcome::Incomplete) {
        return {};
    }
    pending_.clear();
    switch (result.outcome) {
        case ConsoleOutcome::Values:
            return result.printed + WithNewline(std::move(result.text));
        case ConsoleOutcome::Interrupted:
            return result.printed + "console: interrupted\n" + WithNewline(std::move(result.text));
        case ConsoleOutcome::Busy:
            return "console: " + result.text + "; try again\n";
        default:
            return result.printed + WithNewline(std::move(result.text));
    }
}

}  // namespace ZLua
