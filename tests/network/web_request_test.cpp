// The JSON post of the shell against a real loopback server, driven by engine frames: headers, retries,
// callbacks, logging without queries, TLS and abandoning a routine mid-flight.
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "boot/my_game_manager.h"
#include "network/game_certificate_handler.h"
#include "network/web_request.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_info.h"
#include "platform/http/http_client.h"
#include "support/engine_fixture.h"
#include "support/http_test_server.h"

using namespace std::chrono_literals;
using Framework::Core::MyGameManager;
using Framework::Network::WebRequest;
using Platform::LogType;
using TestSupport::HttpTestBehaviour;
using TestSupport::HttpTestServer;

namespace {

// What a post's callback received: nothing yet, null, or a body.
struct CallbackRecord {
    int calls = 0;
    std::optional<std::string> body;
    bool gotNull = false;
    std::thread::id thread;
};

// Frames are stepped by the test's own thread, while the answers come from a real server in real
// time.
class WebRequestTest : public TestSupport::EngineTest {
  protected:
    WebRequestTest() { Platform::TypeRegistry::Register(MyGameManager::StaticType()); }
    // The TLS test loads an extra certificate file into these static settings; clearing them keeps
    // it out of the tests that follow.
    ~WebRequestTest() override { Platform::DeploySettings::Clear(); }

    // Steps frames (real time passes between them, since transfers are real) until `done` holds.
    template <typename Predicate>
    bool FramesUntil(Predicate done, int maxFrames = 3000, std::chrono::milliseconds limit = 5000ms) {
        // Two limits apply and the first one reached ends the wait: 3000 frames with at least 1 ms
        // of sleep after each take 3 s or more, and the clock cuts off at 5 s when single frames
        // are slow. A steady clock does not jump when the system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (int frame = 0; frame < maxFrames && std::chrono::steady_clock::now() < deadline; ++frame) {
            Frame();
            // The condition is tested after a frame, so with the default limits at least one frame
            // runs even if it already holds.
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // The callback keeps a reference to `record`, so the record must live until the callback has
    // run or the routine is stopped. The returned handle is what StopRoutine needs to abandon the
    // post.
    Platform::RoutineHandle StartPost(const std::string& url, const std::string& token,
                                      const std::string& content, int retryCount, CallbackRecord& record) {
        return MyGameManager::RunRoutine(
            WebRequest::HttpPostRoutine(url, token, content, retryCount, [&record](const std::string* body) {
                ++record.calls;
                record.thread = std::this_thread::get_id();
                if (body == nullptr) {
                    record.gotNull = true;
                } else {
                    record.body = *body;
                }
            }));
    }
};

TEST_F(WebRequestTest, HttpPostSendsTheJsonWithTheTokenAndLogsTheUrlWithoutItsQuery) {
    HttpTestServer server;
    server.SetResponse("/collect", {.status = 200, .body = "{}"});
    const std::string content = R"({"event":"bi_check_update","名":"值"})";
    WebRequest::HttpPost(server.Url("/collect?access_token=s3cr3t&uid=9"), "Bearer abc.def", content);

    // The server can count a request before its answer has reached the client. Waiting for zero
    // active transfers as well keeps the checks below from running while the response is still
    // under way.
    ASSERT_TRUE(
        FramesUntil([&] { return server.RequestCount() == 1 && Platform::HttpClient::ActiveCount() == 0; }));
    const auto received = server.Requests()[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.target, "/collect?access_token=s3cr3t&uid=9");
    EXPECT_EQ(received.Header("Content-Type"), "application/json");
    EXPECT_EQ(received.Header("Authorization"), "Bearer abc.def");
    EXPECT_EQ(received.body, content);

    EXPECT_EQ(log.Count(LogType::Log, "HttpPost: " + server.Url("/collect")), 1u);
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find("s3cr3t"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("?"), std::string::npos) << entry.message;
    }
    // The transfer may be over before the routine waiting for it has run to its end; one more
    // frame lets it finish and leave the engine.
    Frame();
    EXPECT_EQ(engine->RoutineCount(), 0u);
}

TEST_F(WebRequestTest, HttpPostWithAnEmptyUrlDoesNothingAtAll) {
    WebRequest::HttpPost("", "token", "{}");
    // The host object is absent too, which shows that the empty URL is turned away before a
    // routine is handed to MyGameManager.
    EXPECT_FALSE(MyGameManager::HasInstance());
    EXPECT_EQ(engine->RoutineCount(), 0u);
    EXPECT_EQ(Platform::HttpClient::ActiveCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(WebRequestTest, TheTokenIsSentUnchangedAndOnlyWhenNotEmpty) {
    // Pairs a token with the header the server should see. No value means the header must be
    // missing altogether, not present and empty.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", std::nullopt},
        {"abc", "abc"},
        {"Bearer  spaced ", "Bearer  spaced"},  // the server trims a field's outer white space
        {"Basic dXNlcjpwYXNz", "Basic dXNlcjpwYXNz"},
    };
    HttpTestServer server;
    server.SetResponse("/p", {.status = 200, .body = "ok"});
    for (const auto& [token, expected] : cases) {
        SCOPED_TRACE('"' + token + '"');
        CallbackRecord record;
        // One server serves the four cases, so the count before a post is the index of its
        // request: the third case starts with 2 and reads entry 2. `at` throws if that entry is
        // missing.
        const size_t before = server.RequestCount();
        StartPost(server.Url("/p"), token, "", 0, record);
        ASSERT_TRUE(FramesUntil([&] { return record.calls == 1; }));
        const auto received = server.Requests().at(before);
        EXPECT_EQ(received.Header("Authorization"), expected);
        EXPECT_EQ(received.Header("Content-Type"), "application/json");
        EXPECT_EQ(received.body, "");
        EXPECT_EQ(record.body, "ok");
    }
}

TEST_F(WebRequestTest, SuccessHandsTheBodyToTheCallbackOnceOnTheMainThread) {
    HttpTestServer server;
    server.SetResponse("/p", {.status = 200, .body = R"({"result":"accepted"})"});
    CallbackRecord record;
    StartPost(server.Url("/p"), "t", R"({"k":1})", 2, record);
    ASSERT_TRUE(FramesUntil([&] { return record.calls > 0; }));
    // A second callback or a needless retry, for which two are allowed, would come in a later
    // frame, so a few more are stepped before counting.
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
    }
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.body, R"({"result":"accepted"})");
    EXPECT_FALSE(record.gotNull);
    EXPECT_EQ(record.thread, std::this_thread::get_id());
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(WebRequestTest, EveryAttemptFailingMakesOnePlusRetryCountRequestsThenOneNullCallback) {
    // Expected requests are one first attempt plus the retries, with a negative count taken as
    // zero: 2 gives 3, 0 gives 1, -3 gives 1, and 1 gives 2. A connection closed without an answer
    // is a failed attempt just like status 500.
    struct Case {
        std::string name;
        int retryCount;
        size_t expectedRequests;
        HttpTestBehaviour behaviour;
    } cases[] = {
        {"always 500, two retries", 2, 3, HttpTestBehaviour::Respond},
        {"always 500, no retry", 0, 1, HttpTestBehaviour::Respond},
        {"negative retry count still tries once", -3, 1, HttpTestBehaviour::Respond},
        {"connection closed, one retry", 1, 2, HttpTestBehaviour::CloseWithoutAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server;
        server.SetDefaultResponse({.status = 500, .body = "down"});
        server.SetDefaultBehaviour(c.behaviour);
        CallbackRecord record;
        StartPost(server.Url("/p"), "", "{}", c.retryCount, record);
        ASSERT_TRUE(FramesUntil([&] { return record.calls > 0; }));
        EXPECT_EQ(server.RequestCount(), c.expectedRequests);
        EXPECT_EQ(record.calls, 1);
        EXPECT_TRUE(record.gotNull);
        EXPECT_FALSE(record.body.has_value());
        for (int frame = 0; frame < 5; ++frame) {
            Frame();
        }
        EXPECT_EQ(record.calls, 1);
        EXPECT_EQ(server.RequestCount(), c.expectedRequests);
    }
}

TEST_F(WebRequestTest, StoppingTheRoutineCancelsTheRequestInFlight) {
    HttpTestServer server;
    server.SetBehaviour("/hang", HttpTestBehaviour::NeverAnswer);
    CallbackRecord record;
    // Three retries are left, so a wrongly continued routine would have something to send after
    // the stop.
    const auto handle = StartPost(server.Url("/hang"), "t", "{}", 3, record);
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount() == 1; }));
    EXPECT_EQ(Platform::HttpClient::ActiveCount(), 1u);

    MyGameManager::Instance()->StopRoutine(handle);
    // No frame is stepped between the stop and this check: stopping the routine must drop the
    // transfer within the call itself.
    EXPECT_EQ(Platform::HttpClient::ActiveCount(), 0u);
    // The client's count could fall while the socket stays open, so the server confirms that its
    // peer hung up, with 5 s allowed for the close to arrive.
    EXPECT_TRUE(server.WaitForPeerClosed(1, 5s));
    for (int frame = 0; frame < 10; ++frame) {
        Frame();
    }
    EXPECT_EQ(record.calls, 0);
    // No retry follows an abandoned attempt.
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(WebRequestTest, DestroyingTheHostCancelsTheRequestInFlight) {
    HttpTestServer server;
    server.SetBehaviour("/hang", HttpTestBehaviour::NeverAnswer);
    WebRequest::HttpPost(server.Url("/hang"), "", "{}");
    ASSERT_TRUE(FramesUntil([&] { return server.RequestCount() == 1; }));

    // HttpPost gave no handle, so the routine is ended through the object that hosts it. Here the
    // checks follow one frame, unlike those after StopRoutine, which come at once.
    Platform::Object::Destroy(MyGameManager::Instance()->GetGameObject());
    Frame();
    EXPECT_FALSE(MyGameManager::HasInstance());
    EXPECT_EQ(Platform::HttpClient::ActiveCount(), 0u);
    EXPECT_TRUE(server.WaitForPeerClosed(1, 5s));
}

TEST_F(WebRequestTest, HttpsPostsUseTheStandardVerification) {
    HttpTestServer server({.tls = true});
    server.SetResponse("/p", {.status = 200, .body = "secure"});

    CallbackRecord untrusted;
    StartPost(server.Url("/p"), "t", "{}", 1, untrusted);
    ASSERT_TRUE(FramesUntil([&] { return untrusted.calls > 0; }));
    EXPECT_TRUE(untrusted.gotNull);
    // One retry is allowed, yet a failed handshake does not get as far as an HTTP request, so the
    // server counts none.
    EXPECT_EQ(server.RequestCount(), 0u);

    Platform::DeploySettings::LoadFromText(R"({"http_extra_ca_file": ")" + server.CaFile().string() +
                                           R"("})");
    CallbackRecord trusted;
    StartPost(server.Url("/p"), "t", "{}", 0, trusted);
    ASSERT_TRUE(FramesUntil([&] { return trusted.calls > 0; }));
    EXPECT_EQ(trusted.body, "secure");

    // Trusted chain, wrong name: still refused.
    CallbackRecord misnamed;
    StartPost(server.Url("/p", "127.0.0.1"), "t", "{}", 0, misnamed);
    ASSERT_TRUE(FramesUntil([&] { return misnamed.calls > 0; }));
    EXPECT_TRUE(misnamed.gotNull);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(WebRequestTest, ThePostDescriptionCarriesTheStandardCertificateCheck) {
    const auto request = WebRequest::MakePostRequest("https://collector.example/e", "", "{}");
    EXPECT_EQ(request.method, "POST");
    // The cast yields null both for a missing handler and for one of another type, so this one
    // check covers both.
    EXPECT_NE(dynamic_cast<Framework::Network::GameCertificateHandler*>(request.certificateHandler.get()),
              nullptr);
    EXPECT_EQ(request.timeoutSeconds, Platform::HttpRequest::DEFAULT_TIMEOUT_SECONDS);
    EXPECT_FALSE(request.headers.Has("Authorization"));
}

}  // namespace
