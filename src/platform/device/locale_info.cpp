/*
 * Turns a POSIX locale name into a language tag by cutting off the modifier and encoding, checking
 * the language and region parts and fixing their case. The environment lookup picks one variable
 * and passes its value through the same conversion.
 */
#include "platform/device/locale_info.h"

#include <cctype>
#include <cstdlib>

namespace Platform {
namespace {

bool AllOf(std::string_view text, int (*test)(int)) {
    for (char c : text) {
        if (test(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

std::string Cased(std::string_view text, int (*change)(int)) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(change(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

std::optional<std::string> LocaleInfo::TagFromLocaleName(std::string_view name) {
    // The modifier follows the encoding, so "@" is cut first; when a mark is absent, find gives
    // npos and substr keeps the whole name.
    name = name.substr(0, name.find('@'));
    name = name.substr(0, name.find('.'));
    if (name.empty() || name == "C" || name == "POSIX") {
        return std::nullopt;
    }
    const size_t separator = name.find_first_of("_-");
    const std::string_view language = name.substr(0, separator);
    if (language.size() < 2 || language.size() > 3 || !AllOf(language, std::isalpha)) {
        return std::nullopt;
    }
    std::string tag = Cased(language, std::tolower);
    if (separator == std::string_view::npos) {
        return tag;
    }
    const std::string_view region = name.substr(separator + 1);
    const bool letters = region.size() == 2 && AllOf(region, std::isalpha);
    // Three-digit area codes are accepted too: "es_419" gives "es-419", whereas "zh_Hans_CN"
    // leaves "Hans_CN" as the region and gives nothing.
    const bool digits = region.size() == 3 && AllOf(region, std::isdigit);
    if (!letters && !digits) {
        return std::nullopt;
    }
    return tag + "-" + Cased(region, std::toupper);
}

std::optional<std::string> LocaleInfo::PreferredLanguage() {
    // The POSIX order of precedence for the messages category: the first one set decides.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            // Returns even when the value yields no tag: LC_ALL=C with LANG=de_DE gives nothing,
            // not "de-DE".
            return TagFromLocaleName(value);
        }
    }
    return std::nullopt;
}

}  // namespace Platform
