// The HTTP client against a real loopback server: methods, headers and bodies as sent and received, failure
// kinds, time-outs, cancellation, size limits and TLS verification.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <openssl/x509.h>

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"
#include "platform/http/http_client.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"

using namespace std::chrono_literals;
using Platform::HttpClient;
using Platform::HttpFailure;
using Platform::HttpOperation;
using Platform::HttpRequest;
using TestSupport::HttpTestBehaviour;
using TestSupport::HttpTestServer;

namespace {

constexpr auto LIMIT = 5s;

// Polls as a frame loop would, bounded in real time.
bool WaitDone(const HttpOperation& operation, std::chrono::milliseconds limit = LIMIT) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!operation.IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

HttpRequest Request(std::string method, std::string url) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    return request;
}

class HttpClientTest : public ::testing::Test {
  protected:
    ~HttpClientTest() override { Platform::DeploySettings::Clear(); }

    TestSupport::LogCapture log;
};

TEST_F(HttpClientTest, GetSendsHeadersAndReadsStatusHeadersAndBody) {
    HttpTestServer server;
    server.SetResponse("/version.json", {.status = 200,
                                         .headers = {{"Content-Type", "application/json"},
                                                     {"src_country", "US"},
                                                     {"X-Multi", "a"},
                                                     {"x-multi", "b"}},
                                         .body = R"({"Online":{}})"});
    HttpRequest get = Request("GET", server.Url("/version.json?t=123&sig=abc"));
    get.headers.Add("X-Client", "reelshell");
    get.timeoutSeconds = 10;
    const auto request = HttpClient::Send(std::move(get));
    ASSERT_TRUE(WaitDone(*request));

    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Failure(), HttpFailure::None);
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Text(), R"({"Online":{}})");
    EXPECT_EQ(request->GetResponseHeader("SRC_COUNTRY"), "US");
    EXPECT_EQ(request->GetResponseHeader("content-type"), "application/json");
    EXPECT_EQ(request->ResponseHeaders().GetJoined("X-MULTI"), "a, b");
    EXPECT_EQ(request->GetResponseHeader("src_city"), std::nullopt);

    ASSERT_EQ(server.RequestCount(), 1u);
    const auto received = server.Requests()[0];
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.target, "/version.json?t=123&sig=abc");
    EXPECT_EQ(received.Header("x-client"), "reelshell");
    EXPECT_EQ(received.body, "");
    EXPECT_EQ(request->UrlForLog(), server.Url("/version.json"));
}

TEST_F(HttpClientTest, BodiesGoOutByteForByteWithTheMethodAsked) {
    const std::string binary("\x00\x01\xff{\"k\":\"\xe4\xb8\xad\"}\r\n", 15);
    struct Case {
        std::string method;
        std::string body;
        std::string contentType;  // empty: none set
    } cases[] = {
        {"POST", R"({"event":"bi_check_update"})", "application/json"},
        {"POST", binary, "application/octet-stream"},
        {"POST", "", ""},
        {"PUT", "replace", "text/plain"},
        {"DELETE", "", ""},
        {"PATCH", std::string(200 * 1024, 'p'), "text/plain"},
    };
    HttpTestServer server;
    server.SetDefaultResponse({.status = 201, .body = "stored"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " with " + std::to_string(c.body.size()) + " bytes");
        HttpRequest request = Request(c.method, server.Url("/upload"));
        request.body = c.body;
        if (!c.contentType.empty()) {
            request.headers.Set("Content-Type", c.contentType);
        }
        const size_t before = server.RequestCount();
        const auto operation = HttpClient::Send(std::move(request));
        ASSERT_TRUE(WaitDone(*operation));
        EXPECT_TRUE(operation->Succeeded()) << operation->Error();
        EXPECT_EQ(operation->StatusCode(), 201);
        EXPECT_EQ(operation->Text(), "stored");
        ASSERT_EQ(server.RequestCount(), before + 1);
        const auto received = server.Requests().back();
        EXPECT_EQ(received.method, c.method);
        EXPECT_EQ(received.body, c.body);
        EXPECT_EQ(received.Header("Content-Length"), std::to_string(c.body.size()));
        // Only what the caller set: no form encoding slipped in, no 100-continue round trip.
        EXPECT_EQ(received.Header("Content-Type"),
                  c.contentType.empty() ? std::nullopt : std::optional<std::string>(c.contentType));
        EXPECT_EQ(received.Header("Expect"), std::nullopt);
    }
}

TEST_F(HttpClientTest, NonSuccessStatusIsAProtocolFailureWithEverythingReadable) {
    struct Case {
        int status;
        std::string body;
    } cases[] = {{404, "no such file"}, {500, "boom"}, {503, ""}, {302, "moved"}, {204, ""}};
    HttpTestServer server;
    server.SetResponse("/target", {.status = 200, .body = "the target"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.SetResponse("/answer", {.status = c.status,
                                       .headers = {{"Location", server.Url("/target")}, {"Retry-After", "3"}},
                                       .body = c.body});
        const size_t before = server.RequestCount();
        const auto request = HttpClient::Get(server.Url("/answer"));
        ASSERT_TRUE(WaitDone(*request));
        const bool success = c.status / 100 == 2;
        EXPECT_EQ(request->Failure(), success ? HttpFailure::None : HttpFailure::Protocol);
        EXPECT_EQ(request->StatusCode(), c.status);
        EXPECT_EQ(request->Text(), c.status == 204 ? "" : c.body);
        EXPECT_EQ(request->GetResponseHeader("retry-after"), "3");
        if (!success) {
            EXPECT_NE(request->Error().find(std::to_string(c.status)), std::string::npos) << request->Error();
        }
        // Redirects are not followed.
        EXPECT_EQ(server.RequestCount(), before + 1);
    }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutAfterTheRequestsLimit) {
    HttpTestServer server;
    server.SetBehaviour("/hang", HttpTestBehaviour::NeverAnswer);
    HttpRequest request = Request("GET", server.Url("/hang"));
    request.timeoutSeconds = 1;
    const auto started = std::chrono::steady_clock::now();
    const auto operation = HttpClient::Send(std::move(request));
    ASSERT_TRUE(WaitDone(*operation));
    const auto elapsed = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(operation->Failure(), HttpFailure::Timeout) << operation->Error();
    EXPECT_EQ(operation->StatusCode(), 0);
    EXPECT_GE(elapsed, 900ms);
    EXPECT_LT(elapsed, 4s);
    // The client lets go of the connection it gave up on.
    EXPECT_TRUE(server.WaitForPeerClosed(1, LIMIT));
}

TEST_F(HttpClientTest, DroppingTheHandleAbortsTheTransferAndClosesTheConnection) {
    HttpTestServer server;
    server.SetBehaviour("/hang", HttpTestBehaviour::NeverAnswer);
    auto request = HttpClient::Get(server.Url("/hang"), 0);
    ASSERT_TRUE(server.WaitForRequests(1, LIMIT));
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(HttpClient::ActiveCount(), 1u);

    request.reset();
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    EXPECT_TRUE(server.WaitForPeerClosed(1, LIMIT));
}

TEST_F(HttpClientTest, CancelEndsTheRequestAsCancelledAndIsHarmlessWhenRepeated) {
    HttpTestServer server;
    server.SetBehaviour("/hang", HttpTestBehaviour::NeverAnswer);
    server.SetResponse("/ok", {.status = 200, .body = "fine"});
    const auto hanging = HttpClient::Get(server.Url("/hang"), 0);
    ASSERT_TRUE(server.WaitForRequests(1, LIMIT));
    hanging->Cancel();
    ASSERT_TRUE(hanging->IsDone());
    EXPECT_EQ(hanging->Failure(), HttpFailure::Cancelled);
    hanging->Cancel();
    EXPECT_TRUE(server.WaitForPeerClosed(1, LIMIT));

    // Cancelling a finished request leaves its result alone.
    const auto finished = HttpClient::Get(server.Url("/ok"));
    ASSERT_TRUE(WaitDone(*finished));
    finished->Cancel();
    EXPECT_TRUE(finished->Succeeded());
    EXPECT_EQ(finished->Text(), "fine");
}

TEST_F(HttpClientTest, ResultBeforeCompletionIsAMisuse) {
    HttpTestServer server;
    server.SetBehaviour("/hang", HttpTestBehaviour::NeverAnswer);
    const auto request = HttpClient::Get(server.Url("/hang"), 0);
    EXPECT_THROW(request->Result(), System::InvalidOperationException);
    EXPECT_THROW(request->Text(), System::InvalidOperationException);
}

TEST_F(HttpClientTest, BrokenExchangesAreConnectionFailures) {
    HttpTestServer server;
    server.SetBehaviour("/close", HttpTestBehaviour::CloseWithoutAnswer);
    const auto closed = HttpClient::Get(server.Url("/close"));

    uint16_t deadPort = 0;
    {
        HttpTestServer gone;
        deadPort = gone.Port();
    }
    const auto refused = HttpClient::Get("http://127.0.0.1:" + std::to_string(deadPort) + "/x");

    for (const auto* operation : {closed.get(), refused.get()}) {
        ASSERT_TRUE(WaitDone(*operation));
        EXPECT_EQ(operation->Failure(), HttpFailure::Connection) << operation->Error();
        EXPECT_FALSE(operation->Error().empty());
        EXPECT_EQ(operation->StatusCode(), 0);
    }
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentFailAtOnceWithoutTouchingTheNetwork) {
    HttpTestServer server;
    struct Case {
        std::string name;
        HttpRequest request;
    };
    std::vector<Case> cases;
    cases.push_back({"empty URL", Request("GET", "")});
    cases.push_back({"not a URL", Request("GET", "::not a url::")});
    cases.push_back({"file scheme", Request("GET", "file:///etc/passwd")});
    cases.push_back({"ftp scheme", Request("GET", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/")});
    cases.push_back({"method with a space", Request("GE T", server.Url("/"))});
    cases.push_back({"empty method", Request("", server.Url("/"))});
    HttpRequest injected = Request("POST", server.Url("/"));
    injected.headers.Add("Authorization", "token\r\nX-Injected: 1");
    cases.push_back({"header value with a line break", injected});
    HttpRequest badName = Request("POST", server.Url("/"));
    badName.headers.Add("Bad Name", "v");
    cases.push_back({"header name with a space", badName});

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto operation = HttpClient::Send(std::move(c.request));
        ASSERT_TRUE(WaitDone(*operation));
        EXPECT_EQ(operation->Failure(), HttpFailure::Connection);
        EXPECT_FALSE(operation->Error().empty());
    }
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

TEST_F(HttpClientTest, BodiesOverTheLimitAreRefused) {
    constexpr size_t LIMIT_BYTES = 256 * 1024;
    HttpTestServer server;
    server.SetResponse("/exact", {.status = 200, .body = std::string(LIMIT_BYTES, 'e')});
    server.SetResponse("/over", {.status = 200, .body = std::string(LIMIT_BYTES + 1, 'o')});
    server.SetBehaviour("/endless", HttpTestBehaviour::EndlessBody);
    auto send = [&](const std::string& path) {
        HttpRequest request = Request("GET", server.Url(path));
        request.maxResponseBytes = LIMIT_BYTES;
        return HttpClient::Send(std::move(request));
    };
    const auto exact = send("/exact");
    const auto over = send("/over");
    const auto endless = send("/endless");
    for (const auto* operation : {exact.get(), over.get(), endless.get()}) {
        ASSERT_TRUE(WaitDone(*operation));
    }
    EXPECT_TRUE(exact->Succeeded()) << exact->Error();
    EXPECT_EQ(exact->Text().size(), LIMIT_BYTES);
    for (const auto* refused : {over.get(), endless.get()}) {
        EXPECT_EQ(refused->Failure(), HttpFailure::DataProcessing) << refused->Error();
        EXPECT_NE(refused->Error().find("larger than"), std::string::npos);
        EXPECT_TRUE(refused->Text().empty());
    }
    // The endless answer is cut off by the client, not by the server.
    EXPECT_TRUE(server.WaitForPeerClosed(1, LIMIT));
}

TEST_F(HttpClientTest, TheDefaultLimitStopsAnEndlessBody) {
    HttpTestServer server;
    server.SetBehaviour("/endless", HttpTestBehaviour::EndlessBody);
    const auto request = HttpClient::Get(server.Url("/endless"));
    ASSERT_TRUE(WaitDone(*request, 30s));
    EXPECT_EQ(request->Failure(), HttpFailure::DataProcessing) << request->Error();
}

TEST_F(HttpClientTest, ShutdownCancelsWhatRunsAndTheNextSendStartsAgain) {
    HttpTestServer server;
    server.SetBehaviour("/hang", HttpTestBehaviour::NeverAnswer);
    server.SetResponse("/ok", {.status = 200, .body = "again"});
    const auto hanging = HttpClient::Get(server.Url("/hang"), 0);
    ASSERT_TRUE(server.WaitForRequests(1, LIMIT));
    HttpClient::Shutdown();
    EXPECT_FALSE(HttpClient::IsRunning());
    ASSERT_TRUE(hanging->IsDone());
    EXPECT_EQ(hanging->Failure(), HttpFailure::Cancelled);

    const auto again = HttpClient::Get(server.Url("/ok"));
    EXPECT_TRUE(HttpClient::IsRunning());
    ASSERT_TRUE(WaitDone(*again));
    EXPECT_EQ(again->Text(), "again");
}

TEST_F(HttpClientTest, UrlForLogDropsQueryFragmentAndCredentials) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://cdn.example/zub/res/Android/version.json?t=1700000000000",
         "https://cdn.example/zub/res/Android/version.json"},
        {"https://collector.example/bi?token=secret&x=1#frag", "https://collector.example/bi"},
        {"https://user:pass@host.example/path?q", "https://host.example/path"},
        {"https://host.example/a@b/c", "https://host.example/a@b/c"},
        {"http://host.example", "http://host.example"},
        {"http://host.example#only-fragment", "http://host.example"},
        {"", ""},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(HttpClient::UrlForLog(url), expected) << url;
    }
}

// --- TLS ---

class RecordingHandler : public Platform::CertificateHandler {
  public:
    explicit RecordingHandler(bool answer, bool throws = false) : answer_(answer), throws_(throws) {}
    bool ValidateCertificate(const Platform::CertificateData& data) override {
        ++calls;
        passed = data.PassedStandardValidation();
        hostName = data.HostName();
        const unsigned char* cursor = data.Der().data();
        if (X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(data.Der().size()))) {
            char name[256] = {};
            X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name, sizeof name);
            commonName = name;
            X509_free(certificate);
        }
        if (throws_) {
            throw std::runtime_error("handler failure");
        }
        return answer_;
    }
    std::atomic<int> calls{0};
    std::atomic<bool> passed{false};
    std::string hostName;
    std::string commonName;

  private:
    bool answer_;
    bool throws_;
};

std::shared_ptr<HttpOperation> TlsGet(const std::string& url, const std::string& extraCa,
                                      std::shared_ptr<Platform::CertificateHandler> handler = {}) {
    HttpRequest request = Request("GET", url);
    request.extraCaFile = extraCa;
    request.certificateHandler = std::move(handler);
    request.timeoutSeconds = 10;
    return HttpClient::Send(std::move(request));
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefused) {
    HttpTestServer server({.tls = true});
    server.SetResponse("/secure", {.status = 200, .body = "secret"});
    const auto handler = std::make_shared<RecordingHandler>(true);
    const auto request = TlsGet(server.Url("/secure"), "", handler);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->Failure(), HttpFailure::Connection) << request->Error();
    EXPECT_TRUE(request->Text().empty());
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(server.WaitForHandshakeFailures(1, LIMIT));
    // A handler that would accept anything is never asked to overrule the chain check.
    EXPECT_FALSE(handler->passed);
}

TEST_F(HttpClientTest, AddedTrustAnchorAcceptsTheServerAndTheHandlerSeesItsCertificate) {
    HttpTestServer server({.tls = true});
    server.SetResponse("/secure", {.status = 200, .headers = {{"X-Tls", "yes"}}, .body = "secret"});
    const auto handler = std::make_shared<RecordingHandler>(true);
    const auto request = TlsGet(server.Url("/secure?k=v"), server.CaFile().string(), handler);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), "secret");
    EXPECT_EQ(request->GetResponseHeader("x-tls"), "yes");
    EXPECT_EQ(handler->calls, 1);
    EXPECT_TRUE(handler->passed);
    EXPECT_EQ(handler->hostName, "localhost");
    EXPECT_EQ(handler->commonName, "localhost");
}

TEST_F(HttpClientTest, AddedTrustAnchorComesFromTheDeploymentSetting) {
    HttpTestServer server({.tls = true});
    server.SetResponse("/secure", {.status = 200, .body = "deployed"});
    Platform::DeploySettings::LoadFromText(R"({"http_extra_ca_file": ")" + server.CaFile().string() +
                                           R"("})");
    const auto request = TlsGet(server.Url("/secure"), "");
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), "deployed");
}

TEST_F(HttpClientTest, TrustedChainWithTheWrongNameIsRefused) {
    struct Case {
        std::vector<std::string> certificateHosts;
        std::string urlHost;
        bool accepted;
    } cases[] = {
        {{"localhost"}, "127.0.0.1", false},
        {{"127.0.0.1"}, "localhost", false},
        {{"other.example"}, "localhost", false},
        {{"127.0.0.1"}, "127.0.0.1", true},
        {{"other.example", "localhost"}, "localhost", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.certificateHosts.front() + " reached as " + c.urlHost);
        HttpTestServer server({.tls = true, .certificateHosts = c.certificateHosts});
        server.SetResponse("/secure", {.status = 200, .body = "named"});
        const auto handler = std::make_shared<RecordingHandler>(true);
        const auto request = TlsGet(server.Url("/secure", c.urlHost), server.CaFile().string(), handler);
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_EQ(request->Succeeded(), c.accepted) << request->Error();
        EXPECT_EQ(request->Failure(), c.accepted ? HttpFailure::None : HttpFailure::Connection);
        EXPECT_EQ(handler->passed, c.accepted);
        EXPECT_EQ(server.RequestCount(), c.accepted ? 1u : 0u);
    }
}

TEST_F(HttpClientTest, AHandlerCanRefuseAGoodCertificate) {
    HttpTestServer server({.tls = true});
    server.SetResponse("/secure", {.status = 200, .body = "secret"});
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throwing handler" : "refusing handler");
        const auto handler = std::make_shared<RecordingHandler>(false, throws);
        const auto request = TlsGet(server.Url("/secure"), server.CaFile().string(), handler);
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_EQ(request->Failure(), HttpFailure::Connection);
        EXPECT_NE(request->Error().find("certificate handler"), std::string::npos) << request->Error();
        EXPECT_EQ(handler->calls, 1);
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, AnUnreadableTrustFileAddsNothing) {
    HttpTestServer server({.tls = true});
    server.SetResponse("/secure", {.status = 200, .body = "secret"});
    const auto request = TlsGet(server.Url("/secure"), "/nonexistent/ca.pem");
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->Failure(), HttpFailure::Connection) << request->Error();
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
