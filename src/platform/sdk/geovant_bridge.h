// The headless stand-in of the compliance vendor's Java bridge ("com.olva.geovant.GeovantBridge"): the
// static calls the shell makes, each recorded in the service log ("GeovantBridge"), and the answers a real
// bridge gives. Profiling answers as the bridge does, later, through the native-message facility to the
// scene object and method named in the call; by default with the status of the deployment setting
// "geovant_profile_status" ("TMX_OK" when unset), or "NotInitialized" before Init. Radio cells and the
// location switch come from the headless device. Tests choose other answers, or a bridge that throws.
// Main thread only.
#pragma once

#include <optional>
#include <string>

namespace Platform {

class GeovantBridge {
  public:
    GeovantBridge() = delete;

    static constexpr const char* ClassName = "com.olva.geovant.GeovantBridge";

    static void Init(const std::string& orgId, const std::string& profilingDomain, int timeoutSeconds);
    static void ProfileDevice(const std::string& sessionId, const std::string& objectName,
                              const std::string& methodName);
    // The radio-cell JSON, or nothing when the device has none.
    static std::optional<std::string> CollectRadioCells();
    static bool IsLocationServiceEnabled();
    static void OpenAppSettings();
    static void OpenGpsSettings();

    // What profiling sends back: the callback object's fields, or `raw` as the whole message (an answer
    // that is not the documented form), or nothing at all when `silent`.
    struct ProfileAnswer {
        std::optional<std::string> nativeStatus = std::string("TMX_OK");
        std::optional<std::string> message = std::string();
        std::optional<std::string> raw;
        bool silent = false;
    };
    static void SetProfileAnswerForTests(std::optional<ProfileAnswer> answer);
    // Every call throws System::InvalidOperationException, as a bridge whose class is missing would.
    static void SetFailingForTests(bool failing);
    static bool IsInitialized();
    static void ResetForTests();
};

}  // namespace Platform
