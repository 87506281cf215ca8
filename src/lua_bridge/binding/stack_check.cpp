/*
 * Keeps the process-wide handler for failed stack checks; without one, a failure is logged with
 * both stack tops and the process aborts.
 */
#include "lua_bridge/binding/stack_check.h"

#include <cstdlib>

#include <fmt/format.h>

#include "platform/engine/debug.h"

namespace ZLua {
namespace {

StackCheck::Handler s_handler = nullptr;

}  // namespace

void StackCheck::SetHandler(Handler handler) {
    s_handler = handler;
}

void StackCheck::Report(lua_CFunction entry, int expected, int actual) {
    // When a handler returns, execution goes on after the failed check.
    if (s_handler != nullptr) {
        s_handler(entry, expected, actual);
        return;
    }
    Platform::Debug::LogError(fmt::format("[ZLua] binding entry point {} left the stack at {}, expected {}",
                                          reinterpret_cast<void*>(entry), actual, expected));
    std::abort();
}

}  // namespace ZLua
