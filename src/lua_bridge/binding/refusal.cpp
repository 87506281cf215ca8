#include "lua_bridge/binding/refusal.h"

#include <array>
#include <cstring>

#include "lua_bridge/binding/binding_domain.h"
#include "lua_bridge/binding/binding_messages.h"

namespace ZLua {
namespace {

struct Recorded {
    std::string text;
    // Set when even the text of the refusal could not be stored: the refusal is then the memory one.
    bool outOfMemory = false;
};

// The last refusal raised, to know it again when a protected call hands it back: the string's identity,
// its length and the position in front (a script position is at most a chunk name and a line).
struct Raised {
    const void* string = nullptr;
    size_t length = 0;
    size_t positionLength = 0;
    std::array<char, LUA_IDSIZE + 32> position{};
};

thread_local Recorded recorded;
thread_local Raised raised;

// The position on top of the stack, before the message is joined to it.
bool RememberPosition(lua_State* L) noexcept {
    size_t length = 0;
    const char* position = lua_tolstring(L, -1, &length);
    if (length > raised.position.size()) {
        return false;
    }
    raised.positionLength = length;
    std::memcpy(raised.position.data(), position, length);
    return true;
}

// The joined refusal on top of the stack.
void RememberRefusal(lua_State* L, bool known) noexcept {
    raised.string = known ? lua_topointer(L, -1) : nullptr;
    raised.length = lua_rawlen(L, -1);
}

// The length of the position in front of the string at `index` when it is the refusal raised last.
size_t OwnPositionLength(lua_State* L, int index, std::string_view text) noexcept {
    if (raised.string == nullptr || lua_topointer(L, index) != raised.string ||
        text.size() != raised.length ||
        text.compare(0, raised.positionLength, raised.position.data(), raised.positionLength) != 0) {
        return 0;
    }
    return raised.positionLength;
}

}  // namespace

void Refusal::Store(std::string&& text) noexcept {
    recorded.text = std::move(text);
    recorded.outOfMemory = false;
}

bool Refusal::FailText(std::string_view text) noexcept {
    try {
        recorded.text.assign(text);
        recorded.outOfMemory = false;
    } catch (...) {
        return OutOfMemory();
    }
    return false;
}

bool Refusal::OutOfMemory() noexcept {
    recorded.outOfMemory = true;
    return false;
}

std::string_view Refusal::Message() noexcept {
    return recorded.outOfMemory ? std::string_view(BindingMessages::NotEnoughMemory)
                                : std::string_view(recorded.text);
}

std::string_view Refusal::ErrorText(lua_State* L, int index) noexcept {
    if (lua_type(L, index) != LUA_TSTRING) {
        return BindingMessages::ConversionFailed;
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    const std::string_view message(text, length);
    return message.substr(OwnPositionLength(L, index, message));
}

bool Refusal::FailWithError(lua_State* L, int index) noexcept {
    return FailText(ErrorText(L, index));
}

void Refusal::PushPosition(lua_State* L) {
    lua_Debug frame;
    for (int level = 1; lua_getstack(L, level, &frame) != 0; ++level) {
        if (lua_getinfo(L, "Sl", &frame) == 0 || *frame.what == 'C') {
            continue;
        }
        if (frame.currentline > 0) {
            lua_pushfstring(L, "%s:%d: ", frame.short_src, frame.currentline);
            return;
        }
        break;
    }
    lua_pushliteral(L, "");
}

void Refusal::Raise(lua_State* L) {
    if (BindingDomain* domain = BindingDomain::Find(L)) {
        domain->ReleaseCollector(L);
    }
    PushPosition(L);
    const bool known = RememberPosition(L);
    const std::string_view message = Message();
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
    RememberRefusal(L, known);
    lua_error(L);
    __builtin_unreachable();
}

}  // namespace ZLua
