#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "support/engine_fixture.h"
#include "util/logger.h"
#include "util/logger_helper.h"

using namespace Framework;
using Platform::Debug;
using Platform::LogType;
using Strings = std::vector<std::string>;

namespace {

// Registers a callback that collects texts in received. It captures this, so it is valid only as
// long as the fixture object; tests that need other behaviour register their own in its place.
class LoggerHelperTest : public TestSupport::EngineTest {
  protected:
    LoggerHelperTest() {
        helper = LoggerHelper::Instance();
        helper->RegisterCustomerLoggerError([this](const std::string& s) { received.push_back(s); });
    }

    LoggerHelper* helper = nullptr;
    Strings received;
};

TEST_F(LoggerHelperTest, ErrorsAssertsAndExceptionsReachTheCallbackOnTheNextFrame) {
    Debug::Log("just info");
    Debug::LogWarning("just a warning");
    Debug::LogError("broken");
    Debug::LogAssertion("assertion");
    Debug::LogException(std::runtime_error("thrown"));
    EXPECT_TRUE(received.empty());  // nothing runs before the drain
    Frame();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].rfind("broken \n", 0), 0u);  // message, space, line feed, stack trace
    // Strictly longer than the prefix, so a non-empty stack trace must follow the line feed.
    EXPECT_GT(received[0].size(), std::string("broken \n").size());
    EXPECT_EQ(received[1].rfind("assertion \n", 0), 0u);
    EXPECT_EQ(received[2].rfind("System.Exception: thrown \n", 0), 0u);
    EXPECT_EQ(helper->QueuedCount(), 0u);
}

TEST_F(LoggerHelperTest, QueuedErrorEntryIsLoggedAndComesBackOnTheFollowingFrame) {
    helper->LogToMainThread(LOG_TYPE::LOG_ERR, "from a worker {0}");
    helper->LogToMainThread(LOG_TYPE::LOG, "ignored");
    // This drain writes the queued error to the log. The helper hears that log entry and queues it
    // again, which is why the callback gets it on the second Frame and not here.
    Frame();
    EXPECT_EQ(log.Count(LogType::Error, "from a worker {0}"), 1u);  // logged as it stands, unformatted
    EXPECT_TRUE(received.empty());
    Frame();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].rfind("from a worker {0} \n", 0), 0u);
}

TEST_F(LoggerHelperTest, ThrowingCallbackNeverStopsTheDrain) {
    int calls = 0;
    // Registering replaces the fixture's callback instead of adding to it; otherwise "first" would
    // also end up in received.
    helper->RegisterCustomerLoggerError([&](const std::string& s) {
        ++calls;
        if (s.rfind("first", 0) == 0) {
            throw std::runtime_error("callback failed");
        }
        received.push_back(s);
    });
    helper->LogToMainThread(LOG_TYPE::LOG_CUSTOMER, "first");
    helper->LogToMainThread(LOG_TYPE::LOG_CUSTOMER, "second");
    Frame();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(received, (Strings{"second"}));
    // The exception was caught during the drain and logged, so "second" was still delivered in the
    // same frame.
    EXPECT_EQ(log.Count(LogType::Exception, "callback failed"), 1u);
    Frame();  // the exception log itself reaches the callback
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[1].find("callback failed"), std::string::npos);
}

TEST_F(LoggerHelperTest, WithoutCallbackCustomerEntriesAreDroppedAndTheQueueStaysEmpty) {
    helper->RegisterCustomerLoggerError(nullptr);
    for (int i = 0; i < 500; ++i) {
        helper->LogToMainThread(LOG_TYPE::LOG_CUSTOMER, "x");
    }
    Frame();
    EXPECT_EQ(helper->QueuedCount(), 0u);
    helper->LogToCustomer("direct {0}", nullptr);  // no callback: dropped, no throw
}

TEST_F(LoggerHelperTest, LogToCustomerCallsAtOnceOnTheMainThreadAndQueuesFromWorkers) {
    const FormatArgs args{int64_t{7}};
    helper->LogToCustomer("main {0}", &args);
    EXPECT_EQ(received, (Strings{"main 7"}));
    // The lambda borrows args by reference, so the join below must come before args goes out of
    // scope.
    std::thread worker([&] { helper->LogToCustomer("worker {0}", &args); });
    worker.join();
    EXPECT_EQ(received.size(), 1u);  // never called on the worker
    Frame();
    EXPECT_EQ(received, (Strings{"main 7", "worker 7"}));
    const FormatArgs none;
    // One argument makes {0} the only valid index, so {1} throws straight to the caller.
    EXPECT_THROW(helper->LogToCustomer("{1}", &args), System::FormatException);
    // An empty list means the text is not parsed, so braces that name no argument pass through.
    helper->LogToCustomer("{braces} stay", &none);
    EXPECT_EQ(received.back(), "{braces} stay");
}

TEST_F(LoggerHelperTest, DisposeClearsTheQueueAndStopsListening) {
    // Queued but not yet drained when the helper is destroyed, so it must never reach the
    // callback.
    Debug::LogError("pending");
    helper->DestroySelf();
    EXPECT_EQ(helper->QueuedCount(), 0u);
    Debug::LogError("after dispose");
    // Still zero after another error, which shows that the log listener was removed as well as the
    // queue emptied.
    EXPECT_EQ(helper->QueuedCount(), 0u);
    Frame();
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(LoggerHelper::HasInstance());
}

}  // namespace
