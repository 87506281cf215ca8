// The HTTP client under concurrency: many transfers at once on the one transfer thread, cancellations racing
// completions, and requests sent from several threads.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/http/http_client.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"

using namespace std::chrono_literals;
using Platform::HttpClient;
using Platform::HttpFailure;
using Platform::HttpOperation;
using Platform::HttpRequest;
using TestSupport::HttpTestServer;

namespace {

// Polls the operations one after another against a single deadline, so `limit` covers the whole
// list and not each entry. Null entries count as finished, which lets a test drop some handles
// before waiting. It returns false as soon as the deadline has passed with the current operation
// still running.
bool WaitAll(const std::vector<std::shared_ptr<HttpOperation>>& operations, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const auto& operation : operations) {
        while (operation && !operation->IsDone()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
    }
    return true;
}

std::shared_ptr<HttpOperation> Post(const HttpTestServer& server, const std::string& path,
                                    const std::string& body) {
    HttpRequest request;
    request.method = "POST";
    request.url = server.Url(path);
    request.body = body;
    request.headers.Set("Content-Type", "text/plain");
    return HttpClient::Send(std::move(request));
}

// Gives every index its own path, header and body, so an answer delivered to the wrong operation
// shows up as a mismatch.
TEST(HttpClientThreadedTest, ManyTransfersAtOnceEachGetTheirOwnAnswer) {
    TestSupport::LogCapture log;
    constexpr int COUNT = 48;
    HttpTestServer server;
    for (int i = 0; i < COUNT; ++i) {
        // The delays cycle from 0 to 60 ms: index 6 waits 60 ms while index 7 waits none.
        // Transfers therefore tend to finish in a different order from the one they were sent in.
        server.SetResponse("/r" + std::to_string(i), {.status = 200,
                                                      .headers = {{"X-Index", std::to_string(i)}},
                                                      .body = "answer " + std::to_string(i),
                                                      .delay = std::chrono::milliseconds(i % 7 * 10)});
    }
    std::vector<std::shared_ptr<HttpOperation>> operations;
    for (int i = 0; i < COUNT; ++i) {
        operations.push_back(Post(server, "/r" + std::to_string(i), "body " + std::to_string(i)));
    }
    // Fatal on purpose: the checks below read results, which are only settled once an operation is
    // done.
    ASSERT_TRUE(WaitAll(operations, 20s));
    for (int i = 0; i < COUNT; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(operations[i]->Succeeded()) << operations[i]->Error();
        EXPECT_EQ(operations[i]->Text(), "answer " + std::to_string(i));
        // Looked up in lower case although the server sends "X-Index", so the lookup has to ignore
        // case.
        EXPECT_EQ(operations[i]->GetResponseHeader("x-index"), std::to_string(i));
    }
    EXPECT_EQ(server.RequestCount(), static_cast<size_t>(COUNT));
    // Requests may arrive in any order, so each is matched by its own path and not by its
    // position: "/r12" without its first two characters is "12", and the body must be "body 12".
    for (const auto& received : server.Requests()) {
        EXPECT_EQ(received.body, "body " + received.Path().substr(2));
    }
}

// Even-numbered handles are dropped while their transfers may be waiting, running or already
// finished; odd-numbered ones are kept and must still succeed.
TEST(HttpClientThreadedTest, CancellationsRacingCompletionsLeaveNothingBehind) {
    TestSupport::LogCapture log;
    constexpr int COUNT = 40;
    HttpTestServer server;
    for (int i = 0; i < COUNT; ++i) {
        server.SetResponse("/r" + std::to_string(i),
                           {.status = 200, .body = "late", .delay = std::chrono::milliseconds(i % 5 * 5)});
    }
    std::vector<std::shared_ptr<HttpOperation>> operations;
    for (int i = 0; i < COUNT; ++i) {
        operations.push_back(HttpClient::Get(server.Url("/r" + std::to_string(i)), 10));
    }
    // Drop every other handle at slightly different moments while the rest complete.
    for (int i = 0; i < COUNT; i += 2) {
        // Pauses only before indexes 0, 4, 8 and so on, so the drops come in pairs: 0 and 2
        // together, then 4 and 6 a millisecond or more later.
        if (i % 4 == 0) {
            std::this_thread::sleep_for(1ms);
        }
        // Leaves a null entry behind, which WaitAll skips and the loop over odd indexes below
        // never touches.
        operations[i].reset();
    }
    ASSERT_TRUE(WaitAll(operations, 20s));
    for (int i = 1; i < COUNT; i += 2) {
        ASSERT_TRUE(operations[i]->Succeeded()) << operations[i]->Error();
        EXPECT_EQ(operations[i]->Text(), "late");
    }
    // Covers the dropped transfers too: by the time the kept ones are done, no cancelled one may
    // still be counted as active.
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST(HttpClientThreadedTest, RequestsSentFromSeveralThreadsAllComplete) {
    TestSupport::LogCapture log;
    HttpTestServer server;
    server.SetDefaultResponse({.status = 200, .body = "ok"});
    constexpr int THREADS = 6;
    constexpr int PER_THREAD = 8;
    // Sized before any thread starts, so the outer vector never reallocates while threads hold
    // references into it.
    std::vector<std::vector<std::shared_ptr<HttpOperation>>> results(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // `t` is copied because the loop changes it while the thread runs; everything else is
        // shared by reference and outlives the threads through the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                // Each thread appends only to its own inner vector, which is why no lock is
                // needed.
                results[t].push_back(Post(server, "/t" + std::to_string(t), std::to_string(i)));
            }
            // A failure here returns from the lambda only, so the test goes on to the joins and
            // the checks after them.
            ASSERT_TRUE(WaitAll(results[t], 20s));
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& perThread : results) {
        for (const auto& operation : perThread) {
            EXPECT_TRUE(operation->Succeeded()) << operation->Error();
        }
    }
    EXPECT_EQ(server.RequestCount(), static_cast<size_t>(THREADS * PER_THREAD));
}

TEST(HttpClientThreadedTest, ShutdownWhileTransfersRunEndsThemAll) {
    TestSupport::LogCapture log;
    HttpTestServer server;
    server.SetDefaultBehaviour(TestSupport::HttpTestBehaviour::NeverAnswer);
    std::vector<std::shared_ptr<HttpOperation>> operations;
    for (int i = 0; i < 10; ++i) {
        operations.push_back(HttpClient::Get(server.Url("/hang"), 0));
    }
    // Shutdown has to meet ten transfers that are really in flight; the count of ten closed
    // connections at the end depends on it as well.
    ASSERT_TRUE(server.WaitForRequests(10, 10s));
    // Releases one handle while Shutdown runs, so either may reach that operation first. Slot 0 is
    // null afterwards, so the loop below starts at 1.
    std::thread dropper([&] { operations[0].reset(); });
    HttpClient::Shutdown();
    dropper.join();
    for (size_t i = 1; i < operations.size(); ++i) {
        // Checked without waiting: Shutdown must have finished the operations by the time it
        // returns.
        ASSERT_TRUE(operations[i]->IsDone());
        EXPECT_EQ(operations[i]->Failure(), HttpFailure::Cancelled);
    }
    // Ten and not nine, since the connection of the dropped operation must be closed too.
    EXPECT_TRUE(server.WaitForPeerClosed(10, 10s));
}

}  // namespace
