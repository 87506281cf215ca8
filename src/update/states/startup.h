// "Startup": the housekeeping of stored versions before the network check — a requested data wipe, and
// the bundles, manifests and version records that a new engine or app version makes stale.
#pragma once

#include <string>

#include "update/update_state.h"

namespace Framework {

class Startup : public UpdateState {
  public:
    static constexpr const char* StateName = "Startup";
    static constexpr const char* NeedClearDataKey = "need_clear_data";
    static constexpr const char* LastAppVersionKey = "last_app_version";
    static constexpr const char* LastEngineVersionKey = "last_engine_version";
    // Where the engine's version string comes from in this build, and its value when unset.
    static constexpr const char* EngineVersionSetting = "engine_version";
    static constexpr const char* DefaultEngineVersion = "reelshell-engine-1";

    Platform::Routine Run() override;

    static std::string EngineVersion();
    static void Housekeep();

  private:
    static void ClearDownloads();
    static void ForgetManifests();
};

}  // namespace Framework
