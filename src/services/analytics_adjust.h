// The attribution reporter (kind Adjust): forwards events that have a token in the event table, attaches
// the signed-in user's id, and answers the scripts' questions about attribution id, advertising id and
// deep-link parameters. The app token is the deployment setting "adjust_app_token" (12 lower-case letters
// or digits; a secret). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "services/i_analytics_reporter.h"

namespace Framework {

class AnalyticsAdjust final : public IAnalyticsReporter {
  public:
    static constexpr const char* AppTokenSetting = "adjust_app_token";
    static constexpr const char* AppEnvironment = "production";
    static constexpr const char* AppLogLevel = "info";

    static AnalyticsAdjust& Instance();
    // The configured app token; empty when unset or malformed (logged once, without the value).
    static std::string AppToken();

    AnalyticsType Kind() const override { return AnalyticsType::Adjust; }
    bool IsInitialized() const override { return _initialized; }
    void Initialize() override;
    void Track(const std::string& name, const std::map<std::string, std::string>& values) override;
    void Track(const std::string& name, const std::string* json) override;
    void TrackIap(const std::string& eventName, double price, const std::string& currency,
                  const std::string& itemId, int purchaseCount,
                  const std::map<std::string, std::string>& extras) override;
    void TrackValue(const std::string& name, double value) override;
    void SetUserId(const std::string& userId) override;

    // Sends the event with this token whatever the mask or initialization; adds "customer_user_id" when a
    // user id is known and the pairs do not carry one already.
    static void TrackCallback(const std::string& token,
                              const std::map<std::string, std::string>& keyValuePairs);
    // "" when the reporter is not initialized.
    static void GetAdid(const std::function<void(const std::string&)>& cb);
    static void GetIdfa(const std::function<void(const std::string&)>& cb);
    // The query parameters of the deep link that opened the app (or of the deferred one); empty when not
    // initialized.
    static void GetDeeplinkQueryDict(
        const std::function<void(const std::map<std::string, std::string>&)>& callback);

    static const std::string& UserId() { return _userId; }
    static const std::optional<std::string>& DeferredDeepLinkURL() { return _deferredDeepLinkURL; }
    static void ResetForTests();

  private:
    AnalyticsAdjust() = default;
    static void GetDeeplinkURL(const std::function<void(const std::string&)>& cb);
    static void Send(const std::string& token, std::map<std::string, std::string> pairs,
                     const std::optional<std::pair<double, std::string>>& revenue);

    static inline bool _initialized = false;
    static inline std::string _userId;
    static inline std::optional<std::string> _deferredDeepLinkURL;
};

}  // namespace Framework
