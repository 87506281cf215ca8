/*
 * Walks a UTF-32 string once and produces the characters to show, a style for each and the index
 * each came from, with the inline tags taken out. At an opening angle bracket, Parse hands the
 * text up to the next closing bracket to ReadTag, which gives a Tag or nothing. Styler then
 * applies the Tag and may still refuse it. Only when both accept does the scan jump past the tag;
 * otherwise the bracket is copied like an ordinary character. Styler keeps a stack of open tags
 * whose top holds the complete current style, and it appends link ids to the same ParsedText that
 * Parse is filling.
 */
#include "platform/render/rich_text_parser.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/render/utf8.h"

namespace Platform::Render {
namespace {

// The kind is what pairs a closing tag with its opening one. The names a and link share one value,
// so either can close the other.
enum class TagKind { Bold = 0, Italic, Color, Size, Link };

struct Tag {
    TagKind kind;
    bool closing = false;
    RichStyle style;  // for opening tags: the style it sets (applied over the current one)
    std::string linkId;
};

struct NamedColor {
    std::u32string_view name;
    Color32 color;
};

// The declared count must match the rows: a spare element would have an empty name, and an empty
// colour value would then match it.
constexpr std::array<NamedColor, 23> NAMED_COLORS{{
    {U"aqua", {0, 255, 255, 255}},    {U"black", {0, 0, 0, 255}},           {U"blue", {0, 0, 255, 255}},
    {U"brown", {165, 42, 42, 255}},   {U"cyan", {0, 255, 255, 255}},        {U"darkblue", {0, 0, 160, 255}},
    {U"fuchsia", {255, 0, 255, 255}}, {U"green", {0, 128, 0, 255}},         {U"grey", {128, 128, 128, 255}},
    {U"gray", {128, 128, 128, 255}},  {U"lightblue", {173, 216, 230, 255}}, {U"lime", {0, 255, 0, 255}},
    {U"magenta", {255, 0, 255, 255}}, {U"maroon", {128, 0, 0, 255}},        {U"navy", {0, 0, 128, 255}},
    {U"olive", {128, 128, 0, 255}},   {U"orange", {255, 165, 0, 255}},      {U"purple", {128, 0, 128, 255}},
    {U"red", {255, 0, 0, 255}},       {U"silver", {192, 192, 192, 255}},    {U"teal", {0, 128, 128, 255}},
    {U"white", {255, 255, 255, 255}}, {U"yellow", {255, 255, 0, 255}},
}};

// Folds ASCII letters only; any other character comes back unchanged and so has to match exactly.
char32_t Lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

bool EqualsIgnoringCase(std::u32string_view a, std::u32string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return static_cast<int>(c - U'0');
    }
    c = Lower(c);
    return c >= U'a' && c <= U'f' ? static_cast<int>(c - U'a' + 10) : -1;
}

// Removes one pair of quotes, and only when both ends carry the same mark. The length check keeps
// a lone quote from being taken as both its own start and end.
std::u32string_view Unquote(std::u32string_view value) {
    if (value.size() >= 2 && (value.front() == U'"' || value.front() == U'\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Accepts plain decimals only: a sign, an exponent or a space fails the character check before
// strtof could interpret it. Zero is refused, and MAX_SIZE itself is still accepted.
std::optional<float> ParseSize(std::u32string_view value) {
    std::string ascii;
    for (const char32_t c : value) {
        if (!((c >= U'0' && c <= U'9') || c == U'.')) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>(c));
    }
    if (ascii.empty() || ascii.size() > 16) {
        return std::nullopt;
    }
    char* end = nullptr;
    const float size = std::strtof(ascii.c_str(), &end);
    // Text such as "1.2.3" or a lone "." passes the character check, but strtof stops before its
    // end, which this comparison catches.
    if (end != ascii.c_str() + ascii.size() || !(size > 0) || size > RichTextParser::MAX_SIZE) {
        return std::nullopt;
    }
    return size;
}

// The inside of "<...>": a name, optionally "=" and a value.
std::optional<Tag> ReadTag(std::u32string_view inside) {
    Tag tag;
    if (!inside.empty() && inside.front() == U'/') {
        tag.closing = true;
        inside.remove_prefix(1);
    }
    // Only the first equals sign splits, so link=a=b has the id "a=b". Without one, find gives
    // npos and the substr below takes the whole text as the name.
    const size_t equals = inside.find(U'=');
    std::u32string_view name = inside.substr(0, equals);
    std::u32string_view value =
        equals == std::u32string_view::npos ? std::u32string_view{} : inside.substr(equals + 1);
    const bool hasValue = equals != std::u32string_view::npos;
    // "<a href=...>": the attribute belongs to the name.
    if (!tag.closing && hasValue && EqualsIgnoringCase(name, U"a href")) {
        name = U"a";
    }
    if (tag.closing && hasValue) {
        return std::nullopt;
    }
    if (EqualsIgnoringCase(name, U"b") || EqualsIgnoringCase(name, U"i")) {
        if (hasValue) {
            return std::nullopt;
        }
        // The name is exactly one character long here, so its first letter decides between the two
        // kinds.
        tag.kind = Lower(name[0]) == U'b' ? TagKind::Bold : TagKind::Italic;
        tag.style.bold = tag.kind == TagKind::Bold;
        tag.style.italic = tag.kind == TagKind::Italic;
        return tag;
    }
    if (EqualsIgnoringCase(name, U"color")) {
        tag.kind = TagKind::Color;
        // A closing tag skips the value check, since it is matched by kind alone; an opening one
        // needs a value that ParseColor accepts.
        if (!tag.closing && (!hasValue || !RichTextParser::ParseColor(Unquote(value), tag.style.color))) {
            return std::nullopt;
        }
        tag.style.hasColor = true;
        return tag;
    }
    if (EqualsIgnoringCase(name, U"size")) {
        tag.kind = TagKind::Size;
        if (!tag.closing) {
            const std::optional<float> size = hasValue ? ParseSize(Unquote(value)) : std::nullopt;
            if (!size) {
                return std::nullopt;
            }
            tag.style.size = *size;
        }
        return tag;
    }
    if (EqualsIgnoringCase(name, U"a") || EqualsIgnoringCase(name, U"link")) {
        tag.kind = TagKind::Link;
        if (!tag.closing) {
            const std::u32string_view id = Unquote(value);
            // Tested after unquoting, so a pair of quotes with nothing between them is refused
            // like a missing id.
            if (!hasValue || id.empty()) {
                return std::nullopt;
            }
            tag.linkId = Utf8::Encode(id);
        }
        return tag;
    }
    return std::nullopt;
}

// Tracks the open tags. Each stack entry stores the full style inside that tag, so reading the
// current style needs only the top, while closing a tag beneath others means rebuilding those
// above it.
class Styler {
  public:
    explicit Styler(ParsedText& out) : out_(out) {}

    RichStyle Current() const { return stack_.empty() ? RichStyle{} : stack_.back().style; }

    bool Apply(Tag& tag) { return tag.closing ? Close(tag.kind) : Open(tag); }

  private:
    struct OpenTag {
        TagKind kind;
        RichStyle style;  // the whole style while this tag is the innermost
    };

    bool Open(Tag& tag) {
        // Checked before the link is recorded, so a refused link tag leaves no entry in links.
        if (stack_.size() >= RichTextParser::MAX_DEPTH) {
            return false;
        }
        if (tag.kind == TagKind::Link) {
            // The style carries the index the id is about to get. Entries are not removed on
            // closing, so indices already given to characters stay valid.
            tag.style.link = static_cast<int>(out_.links.size());
            out_.links.push_back(std::move(tag.linkId));
        }
        RichStyle style = Current();
        Apply(tag.kind, tag.style, style);
        stack_.push_back({tag.kind, style});
        return true;
    }

    // Removes the latest open tag of `kind` and rebuilds the styles above it without it.
    bool Close(TagKind kind) {
        // After the search, at is one past the matching entry, and 0 means that no tag of this
        // kind is open.
        size_t at = stack_.size();
        while (at > 0 && stack_[at - 1].kind != kind) {
            --at;
        }
        if (at == 0) {
            return false;
        }
        std::vector<OpenTag> above(stack_.begin() + static_cast<std::ptrdiff_t>(at), stack_.end());
        stack_.resize(at - 1);
        // With bold opened first and italic inside it, closing bold drops both entries and then
        // reapplies italic to the default style, leaving italic alone.
        for (const OpenTag& open : above) {
            RichStyle style = Current();
            Apply(open.kind, open.style, style);
            stack_.push_back({open.kind, style});
        }
        return true;
    }

    // What a tag of `kind` whose own values are `tagStyle` changes in the style it opens inside.
    static void Apply(TagKind kind, const RichStyle& tagStyle, RichStyle& style) {
        // Only the field belonging to the kind is taken from tagStyle. Close relies on this: it
        // passes a whole accumulated style, and the values inherited from the removed tag must not
        // come back with it.
        switch (kind) {
            case TagKind::Bold:
                style.bold = true;
                break;
            case TagKind::Italic:
                style.italic = true;
                break;
            case TagKind::Color:
                style.color = tagStyle.color;
                style.hasColor = true;
                break;
            case TagKind::Size:
                style.size = tagStyle.size;
                break;
            case TagKind::Link:
                style.link = tagStyle.link;
                break;
        }
    }

    ParsedText& out_;
    std::vector<OpenTag> stack_;
};

}  // namespace

// Writes to out only on success, so a caller's colour survives a bad value.
bool RichTextParser::ParseColor(std::u32string_view value, Color32& out) {
    if (!value.empty() && value.front() == U'#') {
        if (value.size() != 7 && value.size() != 9) {
            return false;
        }
        uint8_t channels[4] = {0, 0, 0, 255};
        // Each step reads two digits after the hash sign: "#ff8000" gives 255 at i = 0, 128 at i =
        // 2 and 0 at i = 4, and alpha keeps its preset 255. Nine characters allow a fourth step,
        // which fills alpha.
        for (size_t i = 0; i + 1 < value.size(); i += 2) {
            const int hi = HexDigit(value[i + 1]);
            const int lo = HexDigit(value[i + 2]);
            if (hi < 0 || lo < 0) {
                return false;
            }
            channels[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    for (const NamedColor& named : NAMED_COLORS) {
        if (EqualsIgnoringCase(value, named.name)) {
            out = named.color;
            return true;
        }
    }
    return false;
}

ParsedText RichTextParser::Parse(std::u32string_view text, bool rich) {
    ParsedText out;
    // Tags only take characters away, so the input length is an upper bound for all three arrays.
    out.text.reserve(text.size());
    out.styles.reserve(text.size());
    out.sources.reserve(text.size());
    Styler styler(out);
    for (size_t i = 0; i < text.size(); ++i) {
        if (rich && text[i] == U'<') {
            const size_t close = text.find(U'>', i + 1);
            if (close != std::u32string_view::npos && close - i - 1 <= MAX_TAG) {
                std::optional<Tag> tag = ReadTag(text.substr(i + 1, close - i - 1));
                if (tag && styler.Apply(*tag)) {
                    // Leaves i on the closing bracket; the loop's own increment moves past it.
                    i = close;
                    continue;
                }
            }
        }
        // The three arrays grow together, one element per shown character. After a rejected
        // bracket the scan goes on with the very next character, so a real tag that starts before
        // the same closing bracket is still found.
        out.text.push_back(text[i]);
        out.styles.push_back(styler.Current());
        out.sources.push_back(static_cast<uint32_t>(i));
    }
    return out;
}

}  // namespace Platform::Render
