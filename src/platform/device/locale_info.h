// The user's language from the POSIX locale environment (LC_ALL, LC_MESSAGES, LANG), as a language tag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class LocaleInfo {
  public:
    LocaleInfo() = delete;

    // "en-US" for LANG=en_US.UTF-8; nothing for the "C"/"POSIX" locale or when none is set.
    static std::optional<std::string> PreferredLanguage();
    // The tag of one locale name: "de_AT.UTF-8@euro" gives "de-AT", "pt" gives "pt"; nothing for "C",
    // "POSIX", empty or malformed names.
    static std::optional<std::string> TagFromLocaleName(std::string_view name);
};

}  // namespace Platform
