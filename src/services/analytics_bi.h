// The BI collector's reporter (kind Bi): posts each "bi_" event as one JSON object to the collector's
// endpoint, fire-and-forget. Settings: "bi_app_id" (32 lower-case hex digits), "bi_callback_url" (the
// endpoint; its query carries the collector's access token, so it is a secret and never logged whole).
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "services/i_analytics_reporter.h"

namespace Framework {

class AnalyticsBI final : public IAnalyticsReporter {
  public:
    static constexpr const char* AppIdSetting = "bi_app_id";
    static constexpr const char* CallbackUrlSetting = "bi_callback_url";

    // What the payload says about where the player is: the region code and city of the last geolocation
    // fix, "" when there is none.
    struct LocationFields {
        std::string province;
        std::string city;
    };
    // What the payload says about the device.
    struct DeviceFields {
        std::string brand;        // the device model
        std::string country;      // English name of the current region
        std::string countryCode;  // two-letter code of the current region
    };

    static AnalyticsBI& Instance();
    // Configured values; empty when unset or malformed (logged once, without the value).
    static std::string AppId();
    static std::string CallbackUrl();

    AnalyticsType Kind() const override { return AnalyticsType::Bi; }
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Track(const std::string& name, const std::map<std::string, std::string>& values) override;
    void Track(const std::string& name, const std::string* json) override;
    void TrackIap(const std::string& eventName, double price, const std::string& currency,
                  const std::string& itemId, int purchaseCount,
                  const std::map<std::string, std::string>& extras) override;
    void TrackValue(const std::string& name, double value) override;
    void SetUserId(const std::string& userId) override;

    // Builds the payload and posts it; nothing is returned or retried.
    static void Report(const std::string& eventName, const std::string* eventData);
    // The JSON text that Report posts.
    static std::string BuildPayload(const std::string& eventName, const std::string* eventData);

    // Where the location fields come from (the location service installs its reader; none: "").
    static void SetLocationSource(std::function<LocationFields()> source);
    // Where the device fields come from (default: this host's machine type and the region of its locale).
    static void SetDeviceSource(std::function<DeviceFields()> source);
    static DeviceFields DefaultDeviceFields();

    static void ResetForTests();

  private:
    AnalyticsBI() = default;
};

}  // namespace Framework
