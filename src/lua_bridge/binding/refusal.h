// The refusal the binding is about to raise, and the one way a refusal becomes a Lua error. The binding's
// noexcept parts record a refusal (Fail, FailText, OutOfMemory) and return; an entry point then raises it
// (Raise), in front of it the position of the script line that made the call. Main thread only, as the
// binding is; each thread keeps its own refusal.
//
// The position is that of the nearest script function on the call stack: C functions in between (`pcall`,
// `tostring`, the `zlua` table's forwarders) are looked through, so a refusal reads the same however the
// binding was reached. When a protected call of the binding gives back one of its own refusals, the
// refusal is taken over without its position (FailWithError), so that the outer refusal carries one.
#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "lua_bridge/lua_api.h"

namespace ZLua {

class Refusal {
  public:
    Refusal() = delete;

    // Records the refusal; always false, so that a check can `return Refusal::Fail(...)`.
    template <typename... A>
    static bool Fail(fmt::format_string<A...> format, A&&... args) noexcept {
        try {
            Store(fmt::format(format, std::forward<A>(args)...));
        } catch (...) {
            return OutOfMemory();
        }
        return false;
    }
    static bool FailText(std::string_view text) noexcept;
    // The one refusal for memory that the host could not get.
    static bool OutOfMemory() noexcept;
    // The error value at `index`, as a protected call gave it back, recorded as the refusal: a refusal of
    // the binding without its position, any other text as it is.
    static bool FailWithError(lua_State* L, int index) noexcept;
    // The text of the error value at `index` without the position of a binding refusal.
    static std::string_view ErrorText(lua_State* L, int index) noexcept;

    // The recorded refusal's text.
    static std::string_view Message() noexcept;

    // Raises the recorded refusal with the position in front.
    [[noreturn]] static void Raise(lua_State* L);
    template <typename... A>
    [[noreturn]] static void Raise(lua_State* L, fmt::format_string<A...> format, A&&... args) {
        Fail(format, std::forward<A>(args)...);
        Raise(L);
    }
    [[noreturn]] static void RaiseText(lua_State* L, std::string_view text) {
        FailText(text);
        Raise(L);
    }
    [[noreturn]] static void RaiseOutOfMemory(lua_State* L) {
        OutOfMemory();
        Raise(L);
    }

  private:
    static void Store(std::string&& text) noexcept;
    static void PushPosition(lua_State* L);
};

}  // namespace ZLua
