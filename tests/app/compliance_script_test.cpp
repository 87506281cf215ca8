// The compliance facility and the identity token as downloaded scripts use them, through the real binding
// and the type manifest: listeners added and removed by the script function, results read field by field,
// and a listener of a domain that a reboot replaced skipped without a word.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/z_lua_type_manifest.h"
#include "compliance/geovant_manager.h"
#include "compliance/kyc.h"
#include "compliance/location.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/g_lua_env.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/crypto/base64.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/location_service.h"
#include "platform/device/radio_cells.h"
#include "platform/sdk/geovant_bridge.h"

using testing::HasSubstr;

namespace {

using Geovant::GeovantManager;

// The manager, location, radio and settings classes keep static state that outlives a test, so
// each test here begins and ends with a reset. Without it a listener or key left by one test would
// show up in the next.
class ComplianceScriptTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        // The old state goes first and the manifest goes in before StartEnv, so the environment
        // comes up with its types already available to scripts.
        Reset();
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        StartEnv();
    }
    void TearDown() override {
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
        Reset();
    }
    static void Reset() {
        GeovantManager::ResetForTests();
        Framework::Location::ResetForTests();
        Platform::LocationService::ResetForTests();
        Platform::RadioCells::ResetForTests();
        Platform::GeovantBridge::ResetForTests();
        Platform::DeploySettings::Clear();
    }
};

// Init gets nil for its last two arguments, the app id and app data domain, so each submit ends in
// ConfigMissing. The listener is called before SubmitAppLocation returns: Seen is read in the same
// chunk with no frame run. The expected "32 1" means a session id of 32 characters and one result,
// so the submit after removal reached nobody. The id differs from run to run, hence the gsub that
// turns its leading hex digits into SESSION.
TEST_F(ComplianceScriptTest, AScriptListenerReadsItsResultAndIsRemovedByItsFunction) {
    EXPECT_EQ(Eval(R"lua(
        local G = Geovant.GeovantManager
        G.Init('org', 'profiling.example', nil, nil, nil, nil, nil)
        Seen = {}
        local function listener(r)
            Seen[#Seen + 1] = table.concat({tostring(r.sessionId), tostring(r.status), tostring(r.StatusCode),
                tostring(r.IsSuccess), tostring(r.nativeStatus), tostring(r.message)}, '|')
        end
        G.AddAppLocationListener(listener)
        local session = G.NewSessionId()
        G.SubmitAppLocation(session)
        G.RemoveAppLocationListener(listener)
        G.SubmitAppLocation('after removal')
        return #session .. ' ' .. #Seen .. ' ' .. Seen[1]:gsub('^%x+', 'SESSION')
    )lua"),
              "32 1 SESSION|4|4|false|ConfigMissing|appId/appDataDomain 未配置(GeovantConfig.lua)");
    // Ties the bare 4 in the text above to its enum name.
    EXPECT_EQ(Eval("return Geovant.GeovantStatus.NotInitialized"), "4");
}

// Unlike the app location result, a profiling result waits for a frame: Profiled still reads
// "nothing" after the call and changes once Frame() has run. It is a global because locals of one
// Eval chunk are gone in the next.
TEST_F(ComplianceScriptTest, ProfilingResultsReachScriptsAtTheNextFrame) {
    Eval(R"lua(
        local G = Geovant.GeovantManager
        G.Init('org', 'profiling.example', nil, nil, nil, 'app', 'appdata.example')
        Profiled = 'nothing'
        G.AddProfileListener(function(r) Profiled = r.sessionId .. ' ' .. r.nativeStatus .. ' ' .. tostring(r.IsSuccess) end)
        G.ProfileDevice('s1')
    )lua");
    EXPECT_EQ(Eval("return Profiled"), "nothing");
    Frame();
    EXPECT_EQ(Eval("return Profiled"), "s1 TMX_OK true");
}

// The listener that throws is added first, so Second turns true only if the error is contained to
// that one call.
TEST_F(ComplianceScriptTest, AFailingScriptListenerIsLoggedAndTheNextStillRuns) {
    Eval(R"lua(
        local G = Geovant.GeovantManager
        G.Init('org', 'profiling.example', nil, nil, nil, nil, nil)
        Second = false
        G.AddAppLocationListener(function(r) error('listener bug') end)
        G.AddAppLocationListener(function(r) Second = true end)
        G.SubmitAppLocation('s1')
    )lua");
    EXPECT_EQ(Eval("return Second"), "true");
    // The error may be logged as either type, so both counts are added and one entry is enough.
    EXPECT_GE(log.Count(Platform::LogType::Exception, "listener bug") +
                  log.Count(Platform::LogType::Error, "listener bug"),
              1u);
}

TEST_F(ComplianceScriptTest, ListenersOfADomainThatWasRebootedAreDroppedQuietly) {
    Eval(R"lua(
        Geovant.GeovantManager.Init('org', 'profiling.example', nil, nil, nil, nil, nil)
        Geovant.GeovantManager.AddAppLocationListener(function(r) end)
    )lua");
    ASSERT_EQ(GeovantManager::OnAppLocationComplete().Count(), 1u);
    ASSERT_TRUE(RunToEnd(Framework::GLuaEnv::Reset()));
    // Drops whatever the reboot itself logged, so the empty log below speaks for the submit alone.
    log.Clear();
    GeovantManager::SubmitAppLocation("after the reboot");
    EXPECT_EQ(GeovantManager::OnAppLocationComplete().Count(), 0u);
    EXPECT_EQ(log.Entries().size(), 0u);
}

// The first two calls run without a key and the last with one. The pattern wants five parts split
// by dots, and only the second may be empty, which shows as []. In base64 without padding, 16
// characters carry 12 bytes and 22 carry 16, the sizes expected of iv and tag. A nil player id is
// accepted too.
TEST_F(ComplianceScriptTest, ScriptsGenerateATokenAndAMissingKeyIsACatchableError) {
    EXPECT_THAT(Eval(R"lua(
        local ok, err = pcall(Kyc.GenerateToken, 'player-1')
        return tostring(ok) .. ' ' .. tostring(err)
    )lua"),
                HasSubstr("false"));
    EXPECT_THAT(Eval("local ok, err = pcall(Kyc.GenerateToken, 'p') return tostring(err)"),
                HasSubstr("kyc_key_b64 is missing"));
    const std::vector<uint8_t> key(16, 0x5a);
    Platform::DeploySettings::LoadFromText(
        nlohmann::json{{Framework::Kyc::KEY_SETTING, Platform::Crypto::Base64::Encode(key)}}.dump());
    EXPECT_EQ(Eval(R"lua(
        local token = Kyc.GenerateToken(nil)
        local header, key, iv, body, tag = token:match('^([%w_-]+)%.([%w_-]*)%.([%w_-]+)%.([%w_-]+)%.([%w_-]+)$')
        return header .. ' [' .. key .. '] ' .. #iv .. ' ' .. #tag
    )lua"),
              "eyJhbGciOiJkaXIiLCJlbmMiOiJBMTI4R0NNIiwia2lkIjoibnVib3MifQ [] 16 22");
}

}  // namespace
