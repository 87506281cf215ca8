// Catches every error, failed assertion and exception that reaches the engine log, queues it, and hands
// it once per frame on the main thread to the scripts' customer-logger callback. Any thread may queue.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/composite_format.h"
#include "platform/engine/debug.h"
#include "util/log_info.h"
#include "util/mono_singleton.h"

namespace Framework {

class LoggerHelper : public MonoSingleton<LoggerHelper> {
  public:
    using CustomerLogger = std::function<void(const std::string&)>;

    LoggerHelper();
    ~LoggerHelper() override;

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void Init() override;
    void Dispose() override;
    void Update() override;

    // Receiver of the engine's log-message event; only queues, whatever thread raises it.
    void LogHandler(const std::string& condition, const std::string& stackTrace, Platform::LogType type);
    // Any thread.
    void LogToMainThread(LOG_TYPE type, std::string msg);
    // Formats as Logger does; off the main thread (once Init ran) the text is queued, otherwise the
    // callback gets it at once (dropped when there is none).
    void LogToCustomer(std::string_view s, const FormatArgs* p = nullptr);
    void RegisterCustomerLoggerError(CustomerLogger handler);

    // The customer-logger callback; may be empty.
    CustomerLogger mOnShowLoggerError;
    const CustomerLogger& MOnShowLoggerError() const { return mOnShowLoggerError; }
    void SetMOnShowLoggerError(CustomerLogger handler) { mOnShowLoggerError = std::move(handler); }

    // A plain static slot kept for scripts; the live instance is the one Instance() returns.
    static LoggerHelper* Instance1() { return _instance; }
    static void SetInstance1(LoggerHelper* value) { _instance = value; }

    // Entries waiting for the next drain (for diagnostics and tests).
    size_t QueuedCount() const;

  private:
    // The queue is shared with the log-event handler, so a handler still running on another thread while
    // this component goes away never touches freed memory.
    struct Queue {
        std::mutex lock;
        std::vector<log_info> logList;
    };

    // Queues errors, failed assertions and exceptions for the customer logger; ignores the rest.
    static void QueueReported(Queue& queue, const std::string& condition, const std::string& stackTrace,
                              Platform::LogType type);
    void Drain();

    std::shared_ptr<Queue> queue_;
    std::vector<log_info> tmpLogList;
    Platform::EventHandle logSubscription_ = 0;

    // No thread id (the default) until Init runs on the main thread.
    static inline std::atomic<std::thread::id> _mainThreadId{};
    static inline LoggerHelper* _instance = nullptr;
};

}  // namespace Framework
