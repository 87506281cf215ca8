// A growable text for scripts that build strings piece by piece ("System.Text.StringBuilder"), so a
// loop of appends does not make a new script string each time. Lengths and positions count bytes of the
// UTF-8 text. Held by scripts under shared ownership; one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/value.h"

namespace Platform {

class TypeInfo;

class StringBuilder : public std::enable_shared_from_this<StringBuilder> {
  public:
    // Beyond this many bytes an append, insert or length change is refused, so a runaway script loop ends
    // with an error instead of taking all memory.
    static constexpr size_t MAX_LENGTH = 0x7FFFFFFF;

    StringBuilder() = default;
    explicit StringBuilder(std::string text);

    static const TypeInfo& StaticType();

    StringBuilder& Append(std::string_view text);
    // The value's text form; nothing is appended for nothing.
    StringBuilder& AppendValue(const Value& value);
    StringBuilder& AppendLine(std::string_view text = {});
    // Composite formatting ("{0}"), throwing System::FormatException when `format` does not match.
    StringBuilder& AppendFormat(std::string_view format, std::span<const Value> args);
    // System::ArgumentOutOfRangeException for positions outside the text.
    StringBuilder& Insert(int index, std::string_view text);
    StringBuilder& Remove(int start, int length);
    // Every occurrence; System::ArgumentException for an empty `oldText`.
    StringBuilder& Replace(std::string_view oldText, std::string_view newText);
    StringBuilder& Clear();

    int Length() const { return static_cast<int>(text_.size()); }
    // Shorter cuts the text; longer pads it with zero bytes.
    void SetLength(int length);
    const std::string& ToString() const { return text_; }
    std::string ToString(int start, int length) const;

  private:
    void CheckGrowth(size_t extra) const;
    void CheckRange(int start, int length) const;
    std::string text_;
};

}  // namespace Platform
