/*
 * Keeps the text in one string and edits it in place, with a type table that offers the edits to
 * scripts. Values become text through ScriptValueText or, for format arguments, ToFormatValue, and
 * then go through Append. Each edit that can be refused checks its range or size before it touches
 * the stored text, so a refused call leaves the text as it was.
 */
#include "platform/engine/string_builder.h"

#include <fmt/format.h>

#include "base/composite_format.h"
#include "base/exceptions.h"
#include "platform/engine/script_value_text.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

Framework::FormatValue ToFormatValue(const Value& value) {
    return std::visit(
        [&](const auto& v) -> Framework::FormatValue {
            using V = std::decay_t<decltype(v)>;
            // These alternatives keep their type, so the formatter receives a number as a number
            // and not as finished text.
            if constexpr (std::is_same_v<V, std::monostate> || std::is_same_v<V, bool> ||
                          std::is_same_v<V, int64_t> || std::is_same_v<V, double> ||
                          std::is_same_v<V, std::string>) {
                return v;
            } else {
                // The whole `value` is passed, not the visited alternative `v`, because
                // ScriptValueText takes a Value. The empty second argument makes a destroyed
                // engine object format as nothing.
                return ScriptValueText(value, "");
            }
        },
        value);
}

}  // namespace

StringBuilder::StringBuilder(std::string text) : text_(std::move(text)) {
    // The text is already stored, so growth by 0 tests its own size; a throw here means no builder
    // is made.
    CheckGrowth(0);
}

StringBuilder& StringBuilder::Append(std::string_view text) {
    CheckGrowth(text.size());
    text_.append(text);
    return *this;
}

StringBuilder& StringBuilder::AppendValue(const Value& value) {
    return Append(ScriptValueText(value, ""));
}

StringBuilder& StringBuilder::AppendLine(std::string_view text) {
    // The line break is counted together with the text, so a line is never added without its
    // ending.
    CheckGrowth(text.size() + 1);
    text_.append(text);
    text_.push_back('\n');
    return *this;
}

StringBuilder& StringBuilder::AppendFormat(std::string_view format, std::span<const Value> args) {
    Framework::FormatArgs formatArgs;
    formatArgs.reserve(args.size());
    // Order is kept, so "{0}" refers to the first argument.
    for (const Value& arg : args) {
        formatArgs.push_back(ToFormatValue(arg));
    }
    const Framework::FormatArgs& list = formatArgs;
    // The complete result is formatted before Append runs, so a format error part way through adds
    // nothing.
    return Append(Framework::CompositeFormat(format, &list));
}

StringBuilder& StringBuilder::Insert(int index, std::string_view text) {
    // An index equal to the length is valid and inserts at the end.
    if (index < 0 || static_cast<size_t>(index) > text_.size()) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("index {} is outside the text of length {}", index, text_.size()));
    }
    CheckGrowth(text.size());
    text_.insert(static_cast<size_t>(index), text);
    return *this;
}

StringBuilder& StringBuilder::Remove(int start, int length) {
    CheckRange(start, length);
    text_.erase(static_cast<size_t>(start), static_cast<size_t>(length));
    return *this;
}

StringBuilder& StringBuilder::Replace(std::string_view oldText, std::string_view newText) {
    // An empty pattern matches at every position without moving `from` forward, so the loop below
    // would not advance.
    if (oldText.empty()) {
        throw System::ArgumentException("the text to replace must not be empty");
    }
    std::string result;
    size_t from = 0;
    // Scans left to right and resumes after each match, so matches do not overlap and inserted
    // text is not searched again. Replacing "aa" by "b" in "aaa" matches at 0, resumes at 2, finds
    // nothing more and copies the last "a", giving "ba".
    for (size_t at = text_.find(oldText); at != std::string::npos; at = text_.find(oldText, from)) {
        result.append(text_, from, at - from);
        result.append(newText);
        from = at + oldText.size();
        // Tested on each round so that a growing result stops early instead of being built in full
        // first.
        if (result.size() > MAX_LENGTH) {
            throw System::ArgumentOutOfRangeException("the text would grow past its largest length");
        }
    }
    // Copies what follows the last match, or the whole text when there was none. This tail can
    // still pass the limit, hence the second test.
    result.append(text_, from);
    if (result.size() > MAX_LENGTH) {
        throw System::ArgumentOutOfRangeException("the text would grow past its largest length");
    }
    // The stored text changes only here, after the last throw, so arguments that view into it stay
    // valid during the scan.
    text_ = std::move(result);
    return *this;
}

StringBuilder& StringBuilder::Clear() {
    text_.clear();
    return *this;
}

void StringBuilder::SetLength(int length) {
    if (length < 0) {
        throw System::ArgumentOutOfRangeException(fmt::format("length must not be negative, got {}", length));
    }
    // No upper test is needed, since the largest 32-bit int equals MAX_LENGTH.
    text_.resize(static_cast<size_t>(length), '\0');
}

std::string StringBuilder::ToString(int start, int length) const {
    CheckRange(start, length);
    return text_.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

void StringBuilder::CheckGrowth(size_t extra) const {
    // `extra` is tested first because the unsigned subtraction would wrap round for a larger
    // value. With one byte of room left, an `extra` of 1 passes and 2 is refused. The limit also
    // keeps the size within what Length can return as an int.
    if (extra > MAX_LENGTH || text_.size() > MAX_LENGTH - extra) {
        throw System::ArgumentOutOfRangeException("the text would grow past its largest length");
    }
}

void StringBuilder::CheckRange(int start, int length) const {
    // Negative values are ruled out before the casts, and the sum is taken in size_t, where two
    // ints cannot overflow. For a text of length 5, 5+0 is a valid empty range and 3+3 is refused.
    if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > text_.size()) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("range {}+{} is outside the text of length {}", start, length, text_.size()));
    }
}

const TypeInfo& StringBuilder::StaticType() {
    using S = StringBuilder;
    // Every appending method hands back the builder itself, so scripts can chain calls.
    const auto self = [](S& sb) { return sb.shared_from_this(); };
    // Built once, on the first call. The chaining helper uses shared_from_this, so a builder must
    // be held by a shared pointer before any of these methods run on it.
    static const TypeInfo type =
        TypeBuilder<S>("System.Text.StringBuilder")
            .Constructor<>()
            .Constructor<std::string>()
            .Constructor([](int capacity) {
                if (capacity < 0) {
                    throw System::ArgumentOutOfRangeException("capacity must not be negative");
                }
                // The capacity is only checked for its sign; the builder starts empty and reserves
                // nothing.
                return std::make_shared<S>();
            })
            .Property("Length", &S::Length, &S::SetLength)
            .Method("Append", [self](S& sb, std::string text) { return self(sb.Append(text)); })
            .Method("Append", [self](S& sb, bool v) { return self(sb.AppendValue(v)); })
            .Method("Append", [self](S& sb, int32_t v) { return self(sb.AppendValue(int64_t{v})); })
            .Method("Append", [self](S& sb, int64_t v) { return self(sb.AppendValue(v)); })
            .Method("Append", [self](S& sb, double v) { return self(sb.AppendValue(v)); })
            .Method("Append", [self](S& sb, Value v) { return self(sb.AppendValue(v)); })
            .Method("AppendLine", [self](S& sb) { return self(sb.AppendLine()); })
            .Method("AppendLine", [self](S& sb, std::string text) { return self(sb.AppendLine(text)); })
            .Method("AppendFormat",
                    [self](S& sb, std::string format, Value a) {
                        // AppendFormat takes a view, so the arguments need an array that lives
                        // until the call returns.
                        const Value args[] = {std::move(a)};
                        return self(sb.AppendFormat(format, args));
                    })
            .Method("AppendFormat",
                    [self](S& sb, std::string format, Value a, Value b) {
                        const Value args[] = {std::move(a), std::move(b)};
                        return self(sb.AppendFormat(format, args));
                    })
            .Method("AppendFormat",
                    [self](S& sb, std::string format, Value a, Value b, Value c) {
                        const Value args[] = {std::move(a), std::move(b), std::move(c)};
                        return self(sb.AppendFormat(format, args));
                    })
            .Method("Insert",
                    [self](S& sb, int index, std::string text) { return self(sb.Insert(index, text)); })
            .Method("Remove", [self](S& sb, int start, int length) { return self(sb.Remove(start, length)); })
            .Method("Replace", [self](S& sb, std::string oldText,
                                      std::string newText) { return self(sb.Replace(oldText, newText)); })
            .Method("Clear", [self](S& sb) { return self(sb.Clear()); })
            .Method("ToString", [](const S& sb) { return sb.ToString(); })
            .Method("ToString", [](const S& sb, int start, int length) { return sb.ToString(start, length); })
            .ToString([](const S& sb) { return sb.ToString(); })
            .Build();
    return type;
}

}  // namespace Platform
