// The compliance facility's set-up, device profiling and the browser check: what reaches the vendor bridge,
// how the bridge's answers come back through the engine's native messages, and the listener lists.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "compliance/geovant_callback_receiver.h"
#include "compliance/geovant_listener_list.h"
#include "compliance/geovant_manager.h"
#include "compliance/geovant_test_support.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/native_messages.h"
#include "platform/engine/scene_manager.h"
#include "platform/sdk/geovant_bridge.h"
#include "platform/sdk/service_log.h"

namespace {

using Geovant::GeovantCallbackReceiver;
using Geovant::GeovantManager;
using Geovant::GeovantResult;
using Geovant::GeovantStatus;
using Platform::GeovantBridge;
using Platform::LogType;
using Platform::NativeMessages;

class GeovantProfilingTest : public GeovantTest::GeovantFixture {
  protected:
    // The bridge's message as it would arrive for profiling.
    void Answer(const std::string& text) {
        NativeMessages::Send(GeovantCallbackReceiver::ObjectName, GeovantCallbackReceiver::ProfileMethod,
                             text);
        Frame();
    }
};

TEST_F(GeovantProfilingTest, NativeStatusesMapExactlyAndCaseSensitively) {
    const std::pair<std::optional<std::string>, GeovantStatus> cases[] = {
        {"0", GeovantStatus::Success},
        {"1", GeovantStatus::Denied},
        {"2", GeovantStatus::LocationUnavailable},
        {"3", GeovantStatus::LocationUnavailable},
        {"Success", GeovantStatus::Success},
        {"TMX_OK", GeovantStatus::Success},
        {"TMX_PartialProfile", GeovantStatus::Success},
        {"TMX_ProfileTimeout_Error", GeovantStatus::Success},
        {"TMX_InsufficientDiskSpace", GeovantStatus::Success},
        {"EditorMock", GeovantStatus::Success},
        {"NotInitialized", GeovantStatus::NotInitialized},
        {"Timeout", GeovantStatus::Timeout},
        {"WatchTimeOut", GeovantStatus::Timeout},
        {"tmx_ok", GeovantStatus::Error},
        {"TMX_OK ", GeovantStatus::Error},
        {"success", GeovantStatus::Error},
        {"watchtimeout", GeovantStatus::Error},
        {"4", GeovantStatus::Error},
        {"", GeovantStatus::Error},
        {std::nullopt, GeovantStatus::Error},
    };
    for (const auto& [text, status] : cases) {
        EXPECT_EQ(GeovantResult::FromNativeStatus(text), status) << text.value_or("(null)");
    }
}

TEST_F(GeovantProfilingTest, InitConfiguresTheBridgeOnceAndTheFirstConfigurationWins) {
    InitWith("app-1", "appdata.example");
    ASSERT_TRUE(GeovantManager::IsInitialized());
    ASSERT_TRUE(GeovantCallbackReceiver::HasInstance());
    EXPECT_NE(Platform::GameObject::Find("GeovantCallbackReceiver"), nullptr);
    GeovantManager::Init("org-other", "other", "other", "other", "other", "app-2", "other.example");
    EXPECT_EQ(GeovantManager::AppId(), "app-1");
    EXPECT_EQ(GeovantManager::AppDataDomain(), "appdata.example");
    EXPECT_EQ(ServiceCalls("GeovantBridge"), std::vector<std::string>{"Init"});
    const nlohmann::json init = Platform::ServiceLog::Recent().back()["args"];
    EXPECT_EQ(init["orgId"], "org-7");
    EXPECT_EQ(init["profilingDomain"], "profiling.example");
    EXPECT_EQ(init["timeoutSeconds"], 20);
}

TEST_F(GeovantProfilingTest, EmptyConfigurationTextsComeFromTheDeployment) {
    Deploy(nlohmann::json::parse(
        R"({"geovant_app_data_domain": "deployed.example", "geovant_app_id": "deployed-app"})"));
    GeovantManager::Init("org-7", "profiling.example", std::nullopt, std::nullopt, std::nullopt, "",
                         std::nullopt);
    EXPECT_EQ(GeovantManager::AppId(), "deployed-app");
    EXPECT_EQ(GeovantManager::AppDataDomain(), "deployed.example");
    EXPECT_FALSE(GeovantManager::ConsentDomain().has_value());
}

TEST_F(GeovantProfilingTest, CallsBeforeInitLogOnlyAndReportNothing) {
    GeovantManager::ProfileDevice("s1");
    GeovantManager::RequestHtml5Location("s1");
    GeovantManager::SubmitAppLocation("s1");
    engine->StepFrames(3, 1.0);
    EXPECT_EQ(log.Count(LogType::Error, "[Geovant] 请先调用 GeovantManager.Init()"), 3u);
    EXPECT_TRUE(profiles.empty() && html5.empty() && appData.empty());
    EXPECT_TRUE(ServiceCalls("GeovantBridge").empty());
}

TEST_F(GeovantProfilingTest, ProfilingAnswersAtTheNextFrameThroughTheReceiver) {
    InitWith("app-1", "appdata.example");
    const std::string session = GeovantManager::NewSessionId();
    GeovantManager::ProfileDevice(session);
    const nlohmann::json call = Platform::ServiceLog::Recent().back();
    EXPECT_EQ(call["call"], "ProfileDevice");
    EXPECT_EQ(call["args"]["sessionId"], session);
    EXPECT_EQ(call["args"]["objectName"], "GeovantCallbackReceiver");
    EXPECT_EQ(call["args"]["methodName"], "OnProfileComplete");
    EXPECT_TRUE(profiles.empty()) << "the bridge answers later, never inside the call";
    Frame();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0]->sessionId, session);
    EXPECT_EQ(profiles[0]->status, GeovantStatus::Success);
    EXPECT_EQ(profiles[0]->nativeStatus, "TMX_OK");
    EXPECT_TRUE(profiles[0]->IsSuccess());
    EXPECT_EQ(profiles[0]->StatusCode(), 0);
    EXPECT_TRUE(html5.empty() && appData.empty());
}

TEST_F(GeovantProfilingTest, TheDeploymentChoosesTheBridgesStatus) {
    Deploy(nlohmann::json::parse(R"({"geovant_profile_status": "TMX_InsufficientDiskSpace"})"));
    InitWith("app-1", "appdata.example");
    GeovantManager::ProfileDevice("s1");
    Frame();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_TRUE(profiles[0]->IsSuccess()) << "a full disk still leaves the session usable";
    EXPECT_EQ(profiles[0]->nativeStatus, "TMX_InsufficientDiskSpace");
}

TEST_F(GeovantProfilingTest, CallbackTextsThatAreNotTheDocumentedFormEndInParseError) {
    InitWith("app-1", "appdata.example");
    struct Case {
        std::string text;
        bool logged;
    };
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {"null", false},
        {"{not json", true},
        {"[1, 2]", true},
        {"\"TMX_OK\"", true},
        {R"({"sessionId": 5, "nativeStatus": "TMX_OK"})", true},
        {R"({"sessionId": "s", "nativeStatus": ["TMX_OK"]})", true},
        {R"({"sessionId": "s", "nativeStatus": {"a": {"b": {"c": {"d": 1}}}}})", true},
        {R"({"sessionId": "s", "nativeStatus": "TMX_OK"} trailing)", true},
        {"{\"sessionId\": \"\xff\"}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        profiles.clear();
        log.Clear();
        Answer(c.text);
        ASSERT_EQ(profiles.size(), 1u);
        EXPECT_EQ(profiles[0]->status, GeovantStatus::Error);
        EXPECT_EQ(profiles[0]->nativeStatus, "ParseError");
        EXPECT_FALSE(profiles[0]->sessionId.has_value());
        EXPECT_FALSE(profiles[0]->message.has_value());
        EXPECT_EQ(log.Count(LogType::Error, "[Geovant] 回调 JSON 解析失败: " + c.text + "\n"),
                  c.logged ? 1u : 0u);
        EXPECT_EQ(log.Count(LogType::Error), c.logged ? 1u : 0u);
    }
}

TEST_F(GeovantProfilingTest, WellFormedCallbacksKeepTheirRawStatusAndIgnoreOtherMembers) {
    InitWith("app-1", "appdata.example");
    Answer(
        R"({"sessionId": "s1", "nativeStatus": "TMX_ProfileTimeout_Error", "message": "slow", "extra": [1]})");
    Answer(R"({"sessionId": "s2", "nativeStatus": "tmx_ok"})");
    Answer(R"({"sessionId": null, "message": "no status"})");
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[0]->status, GeovantStatus::Success);
    EXPECT_EQ(profiles[0]->nativeStatus, "TMX_ProfileTimeout_Error");
    EXPECT_EQ(profiles[0]->message, "slow");
    EXPECT_EQ(profiles[1]->status, GeovantStatus::Error);
    EXPECT_EQ(profiles[1]->sessionId, "s2");
    EXPECT_FALSE(profiles[1]->message.has_value());
    EXPECT_EQ(profiles[2]->status, GeovantStatus::Error);
    EXPECT_FALSE(profiles[2]->nativeStatus.has_value());
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(GeovantProfilingTest, ConcurrentProfilingsAreToldApartBySessionAndDeliveredInOrder) {
    InitWith("app-1", "appdata.example");
    std::vector<std::string> sessions;
    for (int i = 0; i < 5; ++i) {
        sessions.push_back(GeovantManager::NewSessionId());
        GeovantManager::ProfileDevice(sessions.back());
    }
    Frame();
    ASSERT_EQ(profiles.size(), 5u);
    for (size_t i = 0; i < sessions.size(); ++i) {
        EXPECT_EQ(profiles[i]->sessionId, sessions[i]);
    }
    Frame();
    EXPECT_EQ(profiles.size(), 5u) << "each result once";
}

TEST_F(GeovantProfilingTest, SessionIdsAre32LowerCaseHexDigitsAndNeverRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string id = GeovantManager::NewSessionId();
        ASSERT_EQ(id.size(), 32u) << id;
        ASSERT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 500u);
}

TEST_F(GeovantProfilingTest, TheBrowserCheckNeverAnswersOnThePhone) {
    InitWith("app-1", "appdata.example");
    GeovantManager::RequestHtml5Location("s1");
    engine->StepFrames(120, 1.0);
    EXPECT_TRUE(html5.empty());
    EXPECT_TRUE(ServiceCalls("GeovantBridge") == std::vector<std::string>{"Init"});
    EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0u);
}

TEST_F(GeovantProfilingTest, TheDevelopmentCoreAnswersEverythingAtOnce) {
    Deploy(nlohmann::json::parse(R"({"geovant_core": "editor"})"));
    InitWith("app-1", "appdata.example");
    EXPECT_EQ(log.Count(LogType::Log, "[Geovant] Editor mock init. orgId=org-7, domain=profiling.example"),
              1u);
    GeovantManager::ProfileDevice("s1");
    GeovantManager::RequestHtml5Location("s2");
    ASSERT_EQ(profiles.size(), 1u);
    ASSERT_EQ(html5.size(), 1u);
    EXPECT_EQ(profiles[0]->nativeStatus, "EditorMock");
    EXPECT_EQ(profiles[0]->message, "");
    EXPECT_TRUE(profiles[0]->IsSuccess());
    EXPECT_EQ(html5[0]->sessionId, "s2");
    EXPECT_EQ(log.Count(LogType::Log, "[Geovant] Editor mock ProfileDevice. sessionId=s1"), 1u);
    EXPECT_EQ(log.Count(LogType::Log, "[Geovant] Editor mock LocateHtml5. sessionId=s2"), 1u);
    EXPECT_TRUE(ServiceCalls("GeovantBridge").empty());
}

TEST_F(GeovantProfilingTest, InvokeDispatchesAsTheNativeSideWouldByMethodName) {
    Geovant::GeovantCallbackJson payload;
    payload.sessionId = "s\"1";
    payload.nativeStatus = "WatchTimeOut";
    GeovantCallbackReceiver::Invoke("OnProfileComplete", payload);
    GeovantCallbackReceiver::Invoke("SomethingElse", payload);
    ASSERT_EQ(profiles.size(), 1u);
    ASSERT_EQ(html5.size(), 1u);
    EXPECT_EQ(profiles[0]->sessionId, "s\"1");
    EXPECT_EQ(profiles[0]->status, GeovantStatus::Timeout);
    EXPECT_EQ(html5[0]->status, GeovantStatus::Timeout);
}

TEST_F(GeovantProfilingTest, TheReceiverSurvivesSceneLoadsAndComesBackWhenDestroyed) {
    InitWith("app-1", "appdata.example");
    Platform::SceneManager::RegisterSceneText("Next", R"({"objects": []})");
    Platform::SceneManager::LoadScene("Next");
    Frame();
    Frame();
    ASSERT_NE(Platform::GameObject::Find("GeovantCallbackReceiver"), nullptr);
    GeovantManager::ProfileDevice("s1");
    Frame();
    EXPECT_EQ(profiles.size(), 1u);

    Platform::Object::Destroy(Platform::GameObject::Find("GeovantCallbackReceiver"));
    Frame();
    EXPECT_FALSE(GeovantCallbackReceiver::HasInstance());
    GeovantManager::ProfileDevice("s2");
    Frame();
    EXPECT_EQ(profiles.size(), 1u) << "no receiver, no delivery";
    EXPECT_EQ(log.Count(LogType::Warning, "GeovantCallbackReceiver"), 1u);
    GeovantCallbackReceiver::EnsureExists();
    GeovantManager::ProfileDevice("s3");
    Frame();
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[1]->sessionId, "s3");
}

TEST_F(GeovantProfilingTest, BridgeFailuresReachTheCaller) {
    GeovantBridge::SetFailingForTests(true);
    EXPECT_THROW(InitWith("app-1", "appdata.example"), System::InvalidOperationException);
    EXPECT_FALSE(GeovantManager::IsInitialized());
    EXPECT_THROW(GeovantManager::IsLocationServiceEnabled(), System::InvalidOperationException);
    EXPECT_THROW(GeovantManager::OpenAppSettings(), System::InvalidOperationException);
    GeovantBridge::SetFailingForTests(false);
    InitWith("app-1", "appdata.example");
    EXPECT_TRUE(GeovantManager::IsInitialized()) << "a later Init may succeed";
    GeovantBridge::SetFailingForTests(true);
    EXPECT_THROW(GeovantManager::ProfileDevice("s1"), System::InvalidOperationException);
}

TEST_F(GeovantProfilingTest, ListenersRunInOrderSurviveEachOthersFailuresAndAreRemovedByTarget) {
    Geovant::GeovantListenerList list;
    std::vector<std::string> calls;
    const auto first =
        list.Add([&calls](const std::shared_ptr<GeovantResult>&) { calls.push_back("first"); });
    list.Add([](const std::shared_ptr<GeovantResult>&) {
        throw System::InvalidOperationException("listener bug");
    });
    Geovant::GeovantListenerList::Listener self;
    self = list.Add([&](const std::shared_ptr<GeovantResult>& result) {
        calls.push_back("self " + result->sessionId.value_or(""));
        list.Remove(self);
    });
    auto result = std::make_shared<GeovantResult>();
    result->sessionId = "a";
    list.Invoke(result);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self a"}));
    EXPECT_EQ(log.Count(LogType::Exception, "listener bug"), 1u);
    EXPECT_EQ(list.Count(), 2u) << "a listener removed itself";
    list.Remove(first);
    list.Remove(first);
    list.Remove(nullptr);
    list.Add(Geovant::GeovantListenerList::Listener());
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(GeovantProfilingTest, OpeningTheSettingsPagesGoesToTheBridge) {
    GeovantManager::OpenAppSettings();
    GeovantManager::OpenGpsSettings();
    EXPECT_TRUE(GeovantManager::IsLocationServiceEnabled());
    Platform::LocationService::SetServiceEnabled(false);
    EXPECT_FALSE(GeovantManager::IsLocationServiceEnabled());
    EXPECT_EQ(ServiceCalls("GeovantBridge"),
              (std::vector<std::string>{"OpenAppSettings", "OpenGpsSettings", "IsLocationServiceEnabled",
                                        "IsLocationServiceEnabled"}));
    EXPECT_FALSE(GeovantManager::IsWebGLRuntime());
}

}  // namespace
