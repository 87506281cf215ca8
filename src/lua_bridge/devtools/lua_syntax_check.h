// Compiles a Lua source without running it, in a state of its own, so that a broken save is told apart
// from a good one before the running game is touched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZLua {

class LuaSyntaxCheck {
  public:
    LuaSyntaxCheck() = delete;

    // Nothing when the source compiles as a text chunk; otherwise Lua's message, which starts with the
    // chunk's name and line ("/games/slots/Lua/Common/Main.lua:12: ...") for a chunk name "@" + path.
    static std::optional<std::string> Check(std::string_view source, const std::string& chunkName);
};

}  // namespace ZLua
