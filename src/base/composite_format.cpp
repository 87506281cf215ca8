#include "base/composite_format.h"

#include <fmt/args.h>

#include "base/exceptions.h"

namespace Framework {

std::string TextForm(const FormatValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool v) const { return TextForm(v); }
        std::string operator()(int64_t v) const { return fmt::format("{}", v); }
        std::string operator()(double v) const { return TextForm(v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

std::string CompositeFormat(std::string_view format, const FormatArgs* args) {
    if (args == nullptr || args->empty()) {
        return std::string(format);
    }
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const auto& value : *args) {
        // Numbers keep their type so that format specs such as {0:.2f} still apply.
        if (const auto* i = std::get_if<int64_t>(&value)) {
            store.push_back(*i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            store.push_back(*d);
        } else {
            store.push_back(TextForm(value));
        }
    }
    try {
        return fmt::vformat(format, store);
    } catch (const fmt::format_error&) {
        throw System::FormatException("Input string was not in a correct format.");
    }
}

}  // namespace Framework
