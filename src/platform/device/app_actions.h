// App-level actions of the native layer: restart, the system settings page, the store page. The headless
// build records each in the service log ("CrossPlatform"); the store page also goes to the deployment's
// opener program ("store_opener") when one is set.
#pragma once

#include <future>
#include <optional>
#include <string>

namespace Platform {

class AppActions {
  public:
    AppActions() = delete;

    static constexpr const char* OpenerSetting = "store_opener";

    static void RestartApp();
    static void OpenSettings();
    // Always recorded first. With an opener set, throws System::ArgumentException for a URL the opener must
    // not get (empty, starting with "-" so that it would read as an option, holding a NUL) and
    // System::IOException when the opener cannot start; the result is then the opener's exit status.
    static std::optional<std::shared_future<int>> OpenMarket(const std::string& url);
};

}  // namespace Platform
