// The conversion-data reporter (kind AppsFlyer): sends events once initialized, purchases with revenue,
// the customer user id at once; keeps the last conversion and app-open payloads the service delivered.
// Settings: "appsflyer_dev_key" (22 letters or digits; a secret), "appsflyer_app_id" (10 digits).
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "services/i_analytics_reporter.h"

namespace Framework {

class AnalyticsAppsFlyer final : public IAnalyticsReporter {
  public:
    static constexpr const char* DevKeySetting = "appsflyer_dev_key";
    static constexpr const char* AppIdSetting = "appsflyer_app_id";
    static constexpr bool IsDebug = false;

    static AnalyticsAppsFlyer& Instance();
    // Configured values; empty when unset or malformed (logged once, without the value).
    static std::string DevKey();
    static std::string AppId();

    AnalyticsType Kind() const override { return AnalyticsType::AppsFlyer; }
    bool IsInitialized() const override { return _initialized; }
    void Initialize() override;
    void Track(const std::string& name, const std::map<std::string, std::string>& values) override;
    void Track(const std::string& name, const std::string* json) override;
    void TrackIap(const std::string& eventName, double price, const std::string& currency,
                  const std::string& itemId, int purchaseCount,
                  const std::map<std::string, std::string>& extras) override;
    void TrackValue(const std::string& name, double value) override;
    void SetUserId(const std::string& userId) override;

    // The last payloads the service delivered; nothing until then.
    static const std::optional<std::string>& ConversionData() { return _conversionData; }
    static const std::optional<std::string>& AppOpenAttribution() { return _appOpenAttribution; }
    static void OnConversionData(const std::string& data) { _conversionData = data; }
    static void OnAppOpenAttribution(const std::string& data) { _appOpenAttribution = data; }

    // The price as the service wants it: at most two decimals, no trailing zeros ("4.99", "5", "2").
    static std::string FormatRevenue(double price);
    static void ResetForTests();

  private:
    AnalyticsAppsFlyer() = default;

    static inline bool _initialized = false;
    static inline std::optional<std::string> _conversionData;
    static inline std::optional<std::string> _appOpenAttribution;
};

}  // namespace Framework
