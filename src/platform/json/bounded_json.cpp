/*
 * Reads the text twice: a SAX pass through DepthCheck that stores no values, then, only if that
 * pass succeeds, the parse that builds the document. Both public functions share ParseBounded and
 * differ only in the JSON type they build. The library's exceptions end up as an error code with a
 * message in the result.
 */
#include "platform/json/bounded_json.h"

#include <cstddef>
#include <string>

namespace Platform {
namespace {

// A first pass that builds nothing: it counts the nesting and keeps the parser's own error.
class DepthCheck final : public nlohmann::json_sax<nlohmann::json> {
  public:
    explicit DepthCheck(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool /*value*/) override { return true; }
    bool number_integer(number_integer_t /*value*/) override { return true; }
    bool number_unsigned(number_unsigned_t /*value*/) override { return true; }
    bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return true; }
    bool string(string_t& /*value*/) override { return true; }
    bool binary(binary_t& /*value*/) override { return true; }
    bool start_object(std::size_t /*elements*/) override { return Enter(); }
    bool key(string_t& /*value*/) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t /*elements*/) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                     const nlohmann::detail::exception& error) override {
        // The text is copied because the exception belongs to the parser; ParseBounded reads it
        // after the pass has ended.
        syntaxError_ = error.what();
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    const std::string& SyntaxError() const { return syntaxError_; }

  private:
    // Returning false makes the parser stop at once, so the rest of a deep text is not read. The
    // outermost bracket counts as level 1: with a limit of 2, "[[1]]" passes and "[[[" stops at
    // its third bracket. A limit of 0 admits plain values only.
    bool Enter() {
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }
    bool Leave() {
        --depth_;
        return true;
    }

    const int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::string syntaxError_;
};

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

template <typename Json>
BasicJsonParseResult<Json> Failure(JsonParseError error, std::string message) {
    BasicJsonParseResult<Json> result;
    result.error = error;
    result.message = std::move(message);
    return result;
}

template <typename Json>
BasicJsonParseResult<Json> ParseBounded(std::string_view text, int maxDepth) {
    // Tested first because the parser would report blank text as a syntax error.
    if (IsBlank(text)) {
        return Failure<Json>(JsonParseError::Empty, "empty input");
    }
    DepthCheck check(maxDepth);
    bool wellFormed = false;
    try {
        wellFormed = nlohmann::json::sax_parse(text, &check);
    } catch (const nlohmann::json::exception& e) {
        return Failure<Json>(JsonParseError::Syntax, e.what());
    }
    // Must come before the test of wellFormed, which is false for a depth stop too; SyntaxError
    // would then be empty.
    if (check.TooDeep()) {
        return Failure<Json>(JsonParseError::TooDeep,
                             "nested deeper than " + std::to_string(maxDepth) + " levels");
    }
    if (!wellFormed) {
        return Failure<Json>(JsonParseError::Syntax, check.SyntaxError());
    }
    // Recursion and nesting are already bounded here by the first pass. Only the library's own
    // exceptions are caught, so std::bad_alloc still reaches the caller.
    try {
        BasicJsonParseResult<Json> result;
        result.value = Json::parse(text);
        return result;
    } catch (const nlohmann::json::exception& e) {
        return Failure<Json>(JsonParseError::Syntax, e.what());
    }
}

}  // namespace

JsonParseResult BoundedJson::Parse(std::string_view text, int maxDepth) {
    return ParseBounded<nlohmann::json>(text, maxDepth);
}

OrderedJsonParseResult BoundedJson::ParseOrdered(std::string_view text, int maxDepth) {
    return ParseBounded<nlohmann::ordered_json>(text, maxDepth);
}

}  // namespace Platform
