// Asking for the fine-location permission on the headless device, and its location switch.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/deploy_settings.h"
#include "platform/device/location_service.h"
#include "platform/sdk/service_log.h"
#include "support/engine_fixture.h"

namespace {

using Platform::LocationService;
using Platform::PermissionAnswer;

class LocationPermissionTest : public TestSupport::EngineTest {
  protected:
    // The location state, settings and recent log lines are static, so they are reset on both
    // sides of each test; otherwise a grant from one test would leak into the next.
    LocationPermissionTest() { Reset(); }
    ~LocationPermissionTest() override { Reset(); }
    static void Reset() {
        LocationService::ResetForTests();
        Platform::DeploySettings::Clear();
        Platform::ServiceLog::ClearRecent();
    }
    // Returns the answers delivered during the call; comparing the whole vector also proves that
    // the callback ran exactly once. The lambda refers to a local vector, so this helper works
    // only while RequestPermission answers before it returns.
    static std::vector<PermissionAnswer> Ask(std::string_view permission) {
        std::vector<PermissionAnswer> answers;
        LocationService::RequestPermission(permission,
                                           [&answers](PermissionAnswer a) { answers.push_back(a); });
        return answers;
    }
};

TEST_F(LocationPermissionTest, TheConfiguredAnswerDecidesAndAGrantHolds) {
    struct Case {
        const char* setting;
        PermissionAnswer answer;
        bool grantedAfter;
    };
    // Columns are the configured answer, the answer expected by the callback, and whether the
    // permission is held afterwards. With no setting the request is granted, while an unrecognised
    // word such as "maybe" counts as a plain denial.
    const Case cases[] = {
        {nullptr, PermissionAnswer::Granted, true},
        {"granted", PermissionAnswer::Granted, true},
        {"denied", PermissionAnswer::Denied, false},
        {"denied_dont_ask_again", PermissionAnswer::DeniedDontAskAgain, false},
        {"maybe", PermissionAnswer::Denied, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        Reset();
        // The permission starts out denied, so a grant seen afterwards can only come from the
        // request. The object stays open here because the answer may be appended; for "granted"
        // the finished text is {"location_permission": "denied", "location_permission_answer":
        // "granted"}.
        std::string settings = R"({"location_permission": "denied")";
        if (c.setting) {
            settings += std::string(R"(, "location_permission_answer": ")") + c.setting + "\"";
        }
        Platform::DeploySettings::LoadFromText(settings + "}");
        EXPECT_EQ(Ask(LocationService::FineLocationPermission), std::vector<PermissionAnswer>{c.answer});
        EXPECT_EQ(LocationService::IsPermissionGranted(LocationService::FineLocationPermission),
                  c.grantedAfter);
        const nlohmann::json line = Platform::ServiceLog::Recent().back();
        EXPECT_EQ(line["call"], "RequestPermission");
        EXPECT_EQ(line["args"]["permission"], "android.permission.ACCESS_FINE_LOCATION");
    }
}

TEST_F(LocationPermissionTest, AnUnknownPermissionIsDeniedWithoutChangingTheLocationOne) {
    LocationService::SetPermissionGranted(false);
    // The prepared answer is Granted, so the denial for the camera shows that this answer applies
    // to the location permission alone.
    LocationService::SetPermissionAnswer(PermissionAnswer::Granted);
    EXPECT_EQ(Ask("android.permission.CAMERA"), std::vector<PermissionAnswer>{PermissionAnswer::Denied});
    EXPECT_FALSE(LocationService::IsPermissionGranted(LocationService::FineLocationPermission));
    // A request without a callback is allowed and still changes the stored permission.
    LocationService::RequestPermission(LocationService::FineLocationPermission, nullptr);
    EXPECT_TRUE(LocationService::IsPermissionGranted(LocationService::FineLocationPermission));
}

TEST_F(LocationPermissionTest, TheLocationSwitchIsOnUnlessTheDeploymentOrATestTurnsItOff) {
    EXPECT_TRUE(LocationService::IsServiceEnabled());
    Platform::DeploySettings::LoadFromText(R"({"location_service_enabled": false})");
    EXPECT_FALSE(LocationService::IsServiceEnabled());
    // A value set in code takes precedence over the deployment setting, which still says false at
    // this point.
    LocationService::SetServiceEnabled(true);
    EXPECT_TRUE(LocationService::IsServiceEnabled());
}

}  // namespace
