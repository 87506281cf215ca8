// One conversation with the game console, wherever its lines come from (the terminal or a client of the
// console socket): lines gather until they make a complete chunk, which then runs in the live script
// domain, and the reply says what to show. Main thread only, between frames.
#pragma once

#include <string>
#include <string_view>

namespace ZLua {

class LuaConsoleSession {
  public:
    static constexpr const char* PROMPT = "> ";
    static constexpr const char* CONTINUATION_PROMPT = ">> ";
    // An unfinished chunk longer than this is dropped rather than kept growing.
    static constexpr size_t MAX_CHUNK_BYTES = 1 << 20;

    // What to show after the line (empty when it only continued a chunk); ends with "\n" when not empty.
    std::string Feed(std::string_view line);
    const char* Prompt() const { return pending_.empty() ? PROMPT : CONTINUATION_PROMPT; }
    // Drops an unfinished chunk (Ctrl-C at the prompt).
    void Discard() { pending_.clear(); }

  private:
    std::string pending_;
};

}  // namespace ZLua
