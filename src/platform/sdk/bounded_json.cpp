/*
 * Reads JSON in two passes: a first one that builds no tree checks nesting and syntax, then the
 * ordinary parser builds the value. The size is tested before either pass, which bounds the work
 * of both. A failure comes back as an error code with a null value.
 */
#include "platform/sdk/bounded_json.h"

#include <exception>
#include <string>

namespace Platform {
namespace {

// Walks the text once without building anything, refusing it at the first container past the limit, so a
// hostile nesting never reaches the tree builder.
class DepthCheck final : public nlohmann::json_sax<nlohmann::json> {
  public:
    explicit DepthCheck(size_t maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    // Records the error and returns false to stop the pass, where the library's own handler could
    // throw.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        syntax_ = true;
        return false;
    }

    bool TooDeep() const { return tooDeep_; }
    bool Syntax() const { return syntax_; }

  private:
    bool Enter() {
        // Counts open containers, scalars not included. With a limit of 2, [[1]] passes and
        // [[[1]]] is refused at its third bracket; a limit of 0 admits only a bare scalar.
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }
    bool Leave() {
        // Cannot go below zero: a container ends only after Enter admitted it, and a refusal stops
        // the pass.
        --depth_;
        return true;
    }

    size_t maxDepth_;
    size_t depth_ = 0;
    bool tooDeep_ = false;
    bool syntax_ = false;
};

JsonReadResult Failed(JsonReadError error) {
    JsonReadResult result;
    result.error = error;
    return result;
}

}  // namespace

const char* JsonReadErrorName(JsonReadError error) {
    switch (error) {
        case JsonReadError::None:
            return "none";
        case JsonReadError::Empty:
            return "empty";
        case JsonReadError::TooLarge:
            return "too large";
        case JsonReadError::TooDeep:
            return "nested too deeply";
        case JsonReadError::Syntax:
            return "not valid JSON";
    }
    return "not valid JSON";
}

JsonReadResult BoundedJson::Parse(std::string_view text, size_t maxDepth, size_t maxBytes) {
    if (text.empty()) {
        return Failed(JsonReadError::Empty);
    }
    // A text of exactly maxBytes is accepted. One of only white space is not Empty but fails below
    // as Syntax.
    if (text.size() > maxBytes) {
        return Failed(JsonReadError::TooLarge);
    }
    try {
        DepthCheck check(maxDepth);
        // The last argument makes the pass strict, so text after the value, as in "{} x", is a
        // syntax error.
        const bool ok = nlohmann::json::sax_parse(text, &check, nlohmann::json::input_format_t::json, true);
        // Tested first because a refusal in Enter also makes sax_parse return false and would
        // otherwise be reported as Syntax.
        if (check.TooDeep()) {
            return Failed(JsonReadError::TooDeep);
        }
        if (!ok || check.Syntax()) {
            return Failed(JsonReadError::Syntax);
        }
        JsonReadResult result;
        // With exceptions off, a failure gives a discarded value, which is turned into an error
        // below.
        result.value = nlohmann::json::parse(text, nullptr, false);
        if (result.value.is_discarded()) {
            return Failed(JsonReadError::Syntax);
        }
        return result;
    } catch (const std::exception&) {
        return Failed(JsonReadError::Syntax);
    }
}

}  // namespace Platform
