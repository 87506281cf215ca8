// Loads the text-style configuration from the resource bundles once per process, at game start, and keeps
// it loaded for the text-style runtime, which applies the styles to text elements. Main thread only.
//
// The runtime plugs in through SetConfigHandler: it is handed the configuration when the load ends, or at
// once when the configuration was loaded before the handler arrived. Entries of the configuration that
// cannot be used are left out, each with a warning.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/bundles/asset.h"
#include "platform/bundles/asset_request.h"
#include "platform/engine/routine.h"
#include "platform/ui/text_style_config.h"

namespace Framework {

class TextStyleLoader {
  public:
    using ConfigHandler = std::function<void(const Platform::UI::TextStyleConfig& config)>;

    TextStyleLoader() = delete;

    // Package path of the configuration (a data asset: JSON with a "styles" list).
    static constexpr const char* TextStyleFile = "TextStyle/TextStyleConfig.asset";

    // Set when the first Initialize starts, whatever its outcome: a failed load is not retried.
    static bool IsInitialized() { return isInitialized; }

    // Loads the configuration and hands it to the handler; warns when it is missing or not a
    // configuration. Every later call ends at once (a reboot runs the game start again).
    static Platform::Routine Initialize();

    // The loaded configuration; null before the load ended and when it failed.
    static const std::shared_ptr<const Platform::UI::TextStyleConfig>& LoadedConfig() { return config_; }

    static void SetConfigHandler(ConfigHandler handler);

    // Forgets the load, the configuration and the handler (a new engine; tests).
    static void ResetForTests();

  private:
    // The configuration in the asset, or null with the reason in `reason`.
    static std::shared_ptr<const Platform::UI::TextStyleConfig> ReadConfig(
        const std::shared_ptr<Platform::Bundles::Asset>& asset, std::string& reason);
    static void HandOver();

    static inline bool isInitialized = false;
    // Held for the rest of the process: releasing it would empty the configuration's asset.
    static inline std::shared_ptr<Platform::Bundles::AssetRequest> request_;
    static inline std::shared_ptr<const Platform::UI::TextStyleConfig> config_;
    static inline ConfigHandler handler_;
};

}  // namespace Framework
