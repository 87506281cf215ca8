// The analytics hub: the one door through which the shell and the scripts report events. It fans each
// call out to the Adjust, AppsFlyer and Firebase reporters (in that order) whose bit is in the effective
// mask, and sends "bi_" events to the BI collector. Main thread only.
#pragma once

#include <array>
#include <map>
#include <string>

#include "services/i_analytics_reporter.h"

namespace Framework {

class ReportCenter {
  public:
    ReportCenter() = delete;

    // The enabled services of the app identity minus those switched off at run time.
    static int Effective();
    // Once per run, before any other platform service: initializes the reporters in the effective mask.
    // Later calls do nothing, so a service switched on afterwards stays uninitialized.
    static void InitializeAll();
    static void DisableAnalytics(int type);
    static void EnableAnalytics(int type);

    // An empty name sends nothing.
    static void Report(const std::string& eventName);
    static void Report(const std::string& eventName, const std::map<std::string, std::string>& values);
    static void ReportIap(const std::string& eventName, double price, const std::string& currency,
                          const std::string& itemId, int purchaseCount,
                          const std::map<std::string, std::string>& extras = {});
    // An empty name sends nothing.
    static void ReportValue(const std::string& eventName, double value);
    // To the BI collector only, when its bit is in the effective mask; null data is sent as JSON null.
    static void Report2Bi(const std::string& eventName, const std::string* eventData);
    static void Report2Bi(const std::string& eventName, const std::string& eventData) {
        Report2Bi(eventName, &eventData);
    }
    static void SetUserId(const std::string& userId);

    // Adjust, AppsFlyer, Firebase; the BI reporter is reached only through Report2Bi.
    static const std::array<IAnalyticsReporter*, 3>& Reporters();

    // Forgets the run-time mask and the once-per-run initialization, and resets every reporter.
    static void ResetForTests();

  private:
    static inline int _disabled = 0;
    static inline bool _initializedAll = false;
};

}  // namespace Framework
