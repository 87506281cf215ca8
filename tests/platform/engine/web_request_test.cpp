// The scripts' HTTP request against a real loopback server, driven through its type description.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "described_calls.h"
#include "platform/engine/web_request.h"
#include "support/http_test_server.h"

using namespace Platform;
using namespace EngineTests;
using namespace std::chrono_literals;
using TestSupport::HttpTestServer;

namespace {

// Polls isDone as a script does once per frame, bounded in real time.
bool WaitDone(const Value& request) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!Unbox<bool>(GetMember(request, "isDone"))) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

int64_t ResultOf(const Value& request) {
    return Unbox<int64_t>(GetMember(request, "result"));
}

TEST(WebRequestTest, GetSendsHeadersAndReadsTheAnswer) {
    HttpTestServer server;
    server.SetResponse("/config", {.status = 200, .headers = {{"X-Region", "eu"}}, .body = "{\"ok\":true}"});
    const TypeInfo& type = WebRequest::StaticType();
    const Value request = CallStatic(type, "Get", {server.Url("/config?v=2")});
    CallMethod(request, "SetRequestHeader", {std::string("X-Token"), std::string("abc")});
    EXPECT_EQ(ResultOf(request), 0);
    EXPECT_EQ(Unbox<std::string>(GetMember(request, "text")), "");
    CallMethod(request, "SendWebRequest", {});
    ASSERT_TRUE(WaitDone(request));

    EXPECT_EQ(ResultOf(request), 1);
    EXPECT_EQ(Unbox<int64_t>(GetMember(request, "responseCode")), 200);
    EXPECT_EQ(Unbox<std::string>(GetMember(request, "text")), "{\"ok\":true}");
    EXPECT_EQ(Unbox<std::string>(GetMember(request, "error")), "");
    EXPECT_EQ(Unbox<std::string>(CallMethod(request, "GetResponseHeader", {std::string("x-region")})), "eu");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        CallMethod(request, "GetResponseHeader", {std::string("X-Missing")})));
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].target, "/config?v=2");
    EXPECT_EQ(server.Requests()[0].Header("x-token"), "abc");
}

TEST(WebRequestTest, PostCarriesItsBodyAndAnErrorStatusIsAProtocolError) {
    HttpTestServer server;
    server.SetResponse("/submit", {.status = 404, .body = "nope"});
    const Value request =
        CallStatic(WebRequest::StaticType(), "Post", {server.Url("/submit"), std::string("a=1&b=2")});
    CallMethod(request, "SendWebRequest", {});
    ASSERT_TRUE(WaitDone(request));
    EXPECT_EQ(ResultOf(request), 3);
    EXPECT_EQ(Unbox<int64_t>(GetMember(request, "responseCode")), 404);
    EXPECT_EQ(Unbox<std::string>(GetMember(request, "text")), "nope");
    EXPECT_NE(Unbox<std::string>(GetMember(request, "error")), "");
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].body, "a=1&b=2");
    EXPECT_EQ(server.Requests()[0].Header("content-type"), "application/x-www-form-urlencoded");
}

TEST(WebRequestTest, RefusesChangesAfterSendingAndHeaderInjection) {
    HttpTestServer server;
    const TypeInfo& type = WebRequest::StaticType();
    const Value request = Construct(type, {server.Url("/x"), std::string("PUT")});
    EXPECT_EQ(Unbox<std::string>(GetMember(request, "method")), "PUT");
    for (const auto& [name, value] :
         {std::pair{"X-A", "1\r\nX-Injected: 1"}, std::pair{"", "v"}, std::pair{"X-B\n", "v"}}) {
        EXPECT_THROW(CallMethod(request, "SetRequestHeader", {std::string(name), std::string(value)}),
                     System::ArgumentException)
            << name;
    }
    EXPECT_THROW(SetMember(request, "timeout", int64_t{-1}), System::ArgumentOutOfRangeException);
    SetMember(request, "timeout", int64_t{5});
    CallMethod(request, "SendWebRequest", {});
    EXPECT_THROW(CallMethod(request, "SendWebRequest", {}), System::InvalidOperationException);
    EXPECT_THROW(CallMethod(request, "SetRequestHeader", {std::string("X-Late"), std::string("1")}),
                 System::InvalidOperationException);
    ASSERT_TRUE(WaitDone(request));
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("x-injected"), std::nullopt);
}

TEST(WebRequestTest, UnsupportedSchemeAndAbortEndAsConnectionErrors) {
    const Value file = CallStatic(WebRequest::StaticType(), "Get", {std::string("file:///etc/passwd")});
    CallMethod(file, "SendWebRequest", {});
    ASSERT_TRUE(WaitDone(file));
    EXPECT_EQ(ResultOf(file), 2);
    EXPECT_EQ(Unbox<std::string>(GetMember(file, "text")), "");

    HttpTestServer server;
    server.SetBehaviour("/hang", TestSupport::HttpTestBehaviour::NeverAnswer);
    const Value hanging = CallStatic(WebRequest::StaticType(), "Get", {server.Url("/hang")});
    CallMethod(hanging, "Abort", {});
    CallMethod(hanging, "SendWebRequest", {});
    ASSERT_TRUE(server.WaitForRequests(1, 5000ms));
    EXPECT_FALSE(Unbox<bool>(GetMember(hanging, "isDone")));
    CallMethod(hanging, "Abort", {});
    ASSERT_TRUE(WaitDone(hanging));
    EXPECT_EQ(ResultOf(hanging), 2);
}

}  // namespace
