// Built-in text resources shipped with the app: "<package>/Resources/<name>.txt". Names are plain file
// names without an ending; anything that could reach outside the folder is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class Resources {
  public:
    Resources() = delete;

    // The resource's text, or nothing when it does not exist, cannot be read, or the name is not a plain
    // name (empty, containing "/", "\", a NUL, or equal to "." or ".."). Never throws; safe from any thread.
    static std::optional<std::string> LoadText(std::string_view name);
    static bool IsPlainName(std::string_view name);
};

}  // namespace Platform
