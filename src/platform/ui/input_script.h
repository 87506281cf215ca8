// A parsed input script: the pointer events to replay, each with the frame it belongs to, in delivery
// order (by frame, then as written). The format is described in INPUT_SCRIPT.md beside this file. Parsing
// outside input never throws: a refusal carries the line, a reason code and a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/input_source.h"

namespace Platform::UI {

enum class InputScriptError : int {
    None = 0,
    TooLarge,  // the file, a line or the number of events is over its limit
    BadFrame,  // the frame is missing, not a whole number or out of range
    UnknownCommand,
    MissingArgument,
    ExtraArgument,
    BadNumber,   // an argument is not a number
    OutOfRange,  // a number is outside what its place allows
    Unreadable,  // the file cannot be read
};

struct ScheduledInput {
    int64_t frame = 0;
    PointerInput input;  // position from the top left, as written
};

struct InputScriptParse {
    std::vector<ScheduledInput> events;
    InputScriptError error = InputScriptError::None;
    int line = 0;  // of the refusal, from 1
    std::string message;

    bool Ok() const { return error == InputScriptError::None; }
};

class InputScript {
  public:
    InputScript() = delete;

    static constexpr size_t MAX_BYTES = 1 << 20;
    static constexpr size_t MAX_LINE = 1024;
    static constexpr size_t MAX_EVENTS = 200000;
    static constexpr int64_t MAX_FRAME = 1'000'000'000;
    static constexpr int MAX_STEPS = 10000;
    static constexpr double MAX_COORDINATE = 1'000'000;
    static constexpr int MAX_POINTER = 15;

    static InputScriptParse Parse(std::string_view text);
    // Reads and parses a file; a file that cannot be read is refused like a bad one.
    static InputScriptParse Load(const std::string& path);
};

}  // namespace Platform::UI
