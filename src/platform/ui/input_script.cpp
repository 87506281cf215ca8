/*
 * Reads a text script of pointer input into a list of events sorted by frame. Load fetches the
 * file and passes its text to Parse, which takes it line by line: strip the comment, split into
 * words, and let ParseLine check them and append events. The helpers report a bad line by throwing
 * a Refusal, which Parse catches and turns into an error code and message with the line number. A
 * script is accepted whole or not at all, since the first refusal discards the events gathered so
 * far.
 */
#include "platform/ui/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace Platform::UI {
namespace {

// Thrown by the helpers below and caught in Parse, so it does not leave this unit. The line number
// is added there, because the helpers do not know it.
struct Refusal {
    InputScriptError error;
    std::string message;
};

// The words are views into the line and stay valid only while the script's text does. A carriage
// return counts as a blank, so lines ending in CR LF read the same as those ending in LF.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

float Coordinate(std::string_view word) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be consumed, so 12px is refused. from_chars accepts the words nan and
    // inf: the first is refused here, the second by the range test below.
    if (error != std::errc() || end != word.data() + word.size() || std::isnan(value)) {
        throw Refusal{InputScriptError::BadNumber, fmt::format("'{}' is not a number", word)};
    }
    if (!std::isfinite(value) || std::abs(value) > InputScript::MAX_COORDINATE) {
        throw Refusal{InputScriptError::OutOfRange, fmt::format("{} is out of range", word)};
    }
    return static_cast<float>(value);
}

int64_t Whole(std::string_view word, int64_t low, int64_t high, InputScriptError badCode, const char* what) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        throw Refusal{badCode, fmt::format("{} '{}' is not a whole number", what, word)};
    }
    if (value < low || value > high) {
        // A frame outside its limits keeps the code BadFrame; steps and pointers report OutOfRange
        // here and their own code only when the word is not a number. Both limits are allowed
        // values.
        throw Refusal{badCode == InputScriptError::BadFrame ? badCode : InputScriptError::OutOfRange,
                      fmt::format("{} {} is not within {} to {}", what, value, low, high)};
    }
    return value;
}

struct Command {
    std::string_view name;
    size_t numbers;  // required numeric arguments; one optional pointer may follow, except for scroll
    bool pointer;
};

// The five numbers of drag are the start point, the end point and the count of steps; the four of
// scroll are a point and the scroll vector.
constexpr Command kCommands[] = {
    {"tap", 2, true}, {"down", 2, true}, {"move", 2, true},
    {"up", 2, true},  {"drag", 5, true}, {"scroll", 4, false},
};

void Add(std::vector<ScheduledInput>& out, int64_t frame, PointerInput::Kind kind, Vector2 at, int pointer,
         Vector2 scroll = {}) {
    // Checked before the event is added, so exactly MAX_EVENTS still fit. A drag may be refused
    // partway through; Parse then drops what it had added.
    if (out.size() >= InputScript::MAX_EVENTS) {
        throw Refusal{InputScriptError::TooLarge,
                      fmt::format("more than {} events", InputScript::MAX_EVENTS)};
    }
    out.push_back(ScheduledInput{frame, PointerInput{kind, pointer, at, scroll}});
}

// Needs at least one word, which Parse ensures by skipping blank lines. One line may append
// several events, some on later frames than the one it names.
void ParseLine(const std::vector<std::string_view>& words, std::vector<ScheduledInput>& out) {
    const int64_t frame = Whole(words[0], 1, InputScript::MAX_FRAME, InputScriptError::BadFrame, "frame");
    if (words.size() < 2) {
        throw Refusal{InputScriptError::MissingArgument, "a command must follow the frame"};
    }
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const Command& c) { return c.name == words[1]; });
    if (command == std::end(kCommands)) {
        throw Refusal{InputScriptError::UnknownCommand, fmt::format("unknown command '{}'", words[1])};
    }
    const size_t given = words.size() - 2;
    if (given < command->numbers) {
        throw Refusal{InputScriptError::MissingArgument,
                      fmt::format("{} takes {} numbers, got {}", command->name, command->numbers, given)};
    }
    // The pointer is the one optional argument: tap takes two or three, while scroll takes exactly
    // four and uses pointer 0.
    if (given > command->numbers + (command->pointer ? 1 : 0)) {
        throw Refusal{InputScriptError::ExtraArgument,
                      fmt::format("too many arguments for {}", command->name)};
    }
    std::vector<float> n;
    const bool steps = command->name == "drag";
    for (size_t i = 0; i < command->numbers; ++i) {
        // The fifth number of drag is a count and must be whole. It is kept as a float beside the
        // coordinates, and floats hold whole numbers exactly up to 16777216, so MAX_STEPS must
        // stay within that.
        if (steps && i == 4) {
            n.push_back(static_cast<float>(
                Whole(words[2 + i], 1, InputScript::MAX_STEPS, InputScriptError::BadNumber, "steps")));
            continue;
        }
        n.push_back(Coordinate(words[2 + i]));
    }
    const int pointer = given > command->numbers
                            ? static_cast<int>(Whole(words.back(), 0, InputScript::MAX_POINTER,
                                                     InputScriptError::BadNumber, "pointer"))
                            : 0;
    using Kind = PointerInput::Kind;
    const Vector2 at{n[0], n[1]};
    if (command->name == "tap") {
        Add(out, frame, Kind::Down, at, pointer);
        // Released one frame later, so that press and release fall in separate frames.
        Add(out, frame + 1, Kind::Up, at, pointer);
    } else if (command->name == "down") {
        Add(out, frame, Kind::Down, at, pointer);
    } else if (command->name == "move") {
        Add(out, frame, Kind::Move, at, pointer);
    } else if (command->name == "up") {
        Add(out, frame, Kind::Up, at, pointer);
    } else if (command->name == "scroll") {
        Add(out, frame, Kind::Scroll, at, pointer, {n[2], n[3]});
    } else {
        const Vector2 to{n[2], n[3]};
        const int count = static_cast<int>(n[4]);
        Add(out, frame, Kind::Down, at, pointer);
        // Counting from 1 puts the last move exactly on the end point. A drag at frame 10 from x 0
        // to 100 in 4 steps presses at 10, moves to 25, 50, 75 and 100 in frames 11 to 14, and
        // releases at 15.
        for (int k = 1; k <= count; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(count);
            Add(out, frame + k, Kind::Move, Vector2::LerpUnclamped(at, to, t), pointer);
        }
        Add(out, frame + count + 1, Kind::Up, to, pointer);
    }
}

}  // namespace

InputScriptParse InputScript::Parse(std::string_view text) {
    InputScriptParse result;
    if (text.size() > MAX_BYTES) {
        result.error = InputScriptError::TooLarge;
        result.message = fmt::format("the script is larger than {} bytes", MAX_BYTES);
        return result;
    }
    int number = 0;
    size_t start = 0;
    while (start <= text.size() && result.Ok()) {
        // Without a further newline find gives npos, which min turns into the end of the text, so
        // a last line without a newline is read as well.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        ++number;
        start = end + 1;
        try {
            // Measured before the comment is cut off, so a long comment counts towards the limit
            // too.
            if (line.size() > MAX_LINE) {
                throw Refusal{InputScriptError::TooLarge,
                              fmt::format("the line is longer than {} bytes", MAX_LINE)};
            }
            line = line.substr(0, line.find('#'));
            const std::vector<std::string_view> words = Words(line);
            if (!words.empty()) {
                ParseLine(words, result.events);
            }
        } catch (const Refusal& refusal) {
            result.error = refusal.error;
            result.line = number;
            result.message = fmt::format("line {}: {}", number, refusal.message);
            // No partial script is handed back. The error also ends the loop, so the first bad
            // line is the one reported.
            result.events.clear();
        }
        if (end == text.size()) {
            break;
        }
    }
    // Lines may come in any frame order, and taps and drags reach into later frames. The sort must
    // be stable to keep script order within a frame: after a tap at 10 and a down at 11, the tap's
    // release at 11 still comes before that press.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScheduledInput& a, const ScheduledInput& b) { return a.frame < b.frame; });
    return result;
}

InputScriptParse InputScript::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        InputScriptParse result;
        result.error = InputScriptError::Unreadable;
        result.message = path + ": cannot be read";
        return result;
    }
    std::string text;
    // One byte more than allowed is requested, so that an oversized file exceeds the limit in
    // Parse and is refused instead of being silently cut short.
    text.resize(MAX_BYTES + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early; gcount tells how many bytes arrived, and
    // the unused rest is cut away.
    text.resize(static_cast<size_t>(in.gcount()));
    InputScriptParse result = Parse(text);
    if (!result.Ok()) {
        result.message = path + ": " + result.message;
    }
    return result;
}

}  // namespace Platform::UI
