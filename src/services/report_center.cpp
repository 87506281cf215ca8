/*
 * Routes analytics calls to the services that are switched on. Effective combines the app's
 * enabled bits with the run-time _disabled mask, and FanOut passes a call to each listed reporter
 * whose bits are all in that result. BI events take their own path through Report2Bi, under the
 * same mask.
 */
#include "services/report_center.h"

#include "boot/app_info.h"
#include "services/analytics_adjust.h"
#include "services/analytics_apps_flyer.h"
#include "services/analytics_bi.h"
#include "services/analytics_firebase.h"

namespace Framework {
namespace {

// True when no bit of the reporter's kind is missing from the mask. A kind of 4 with mask 6 leaves
// 4 & ~6 = 0, so it is on; with mask 2 it leaves 4, so it is off.
bool IsOn(const IAnalyticsReporter& reporter, int effective) {
    return (static_cast<int>(reporter.Kind()) & ~effective) == 0;
}

template <typename F>
void FanOut(F&& call) {
    // Read once per fan-out, so a switch made by a reporter during the loop takes effect from the
    // next call.
    const int effective = ReportCenter::Effective();
    for (IAnalyticsReporter* reporter : ReportCenter::Reporters()) {
        if (IsOn(*reporter, effective)) {
            call(*reporter);
        }
    }
}

}  // namespace

const std::array<IAnalyticsReporter*, 3>& ReportCenter::Reporters() {
    static const std::array<IAnalyticsReporter*, 3> reporters = {
        &AnalyticsAdjust::Instance(), &AnalyticsAppsFlyer::Instance(), &AnalyticsFirebase::Instance()};
    return reporters;
}

int ReportCenter::Effective() {
    return static_cast<int>(AppInfo::EnabledAnalytics()) & ~_disabled;
}

void ReportCenter::InitializeAll() {
    if (_initializedAll) {
        return;
    }
    // Set before the fan-out, so a nested call from a reporter's Initialize returns at once.
    _initializedAll = true;
    FanOut([](IAnalyticsReporter& r) { r.Initialize(); });
}

void ReportCenter::DisableAnalytics(int type) {
    _disabled |= type;
}

// Lifts a run-time switch-off; it cannot turn on a service the app identity leaves out. With
// _disabled at 5, enabling 1 leaves 4.
void ReportCenter::EnableAnalytics(int type) {
    _disabled &= ~type;
}

void ReportCenter::Report(const std::string& eventName) {
    Report(eventName, {});
}

void ReportCenter::Report(const std::string& eventName, const std::map<std::string, std::string>& values) {
    if (eventName.empty()) {
        return;
    }
    FanOut([&](IAnalyticsReporter& r) { r.Track(eventName, values); });
}

void ReportCenter::ReportIap(const std::string& eventName, double price, const std::string& currency,
                             const std::string& itemId, int purchaseCount,
                             const std::map<std::string, std::string>& extras) {
    FanOut([&](IAnalyticsReporter& r) {
        r.TrackIap(eventName, price, currency, itemId, purchaseCount, extras);
    });
}

void ReportCenter::ReportValue(const std::string& eventName, double value) {
    if (eventName.empty()) {
        return;
    }
    FanOut([&](IAnalyticsReporter& r) { r.TrackValue(eventName, value); });
}

// Tests the BI bit itself because the BI reporter is not in Reporters and FanOut does not reach
// it.
void ReportCenter::Report2Bi(const std::string& eventName, const std::string* eventData) {
    if ((Effective() & static_cast<int>(AnalyticsType::Bi)) == 0) {
        return;
    }
    AnalyticsBI::Instance().Track(eventName, eventData);
}

void ReportCenter::SetUserId(const std::string& userId) {
    FanOut([&](IAnalyticsReporter& r) { r.SetUserId(userId); });
}

void ReportCenter::ResetForTests() {
    _disabled = 0;
    _initializedAll = false;
    AnalyticsAdjust::ResetForTests();
    AnalyticsAppsFlyer::ResetForTests();
    AnalyticsFirebase::ResetForTests();
    AnalyticsBI::ResetForTests();
}

}  // namespace Framework
