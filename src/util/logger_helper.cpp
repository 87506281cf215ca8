/*
 * Carries log entries from other threads to the thread that calls Update. Engine error reports and
 * LogToMainThread calls append to a locked queue, and Drain empties it, writing errors to the
 * engine log and handing customer entries to the registered callback. Init has to run on the main
 * thread, because it records that thread's id for LogToCustomer and subscribes to the engine log.
 * Dispose ends the subscription and drops what is still queued.
 */
#include "util/logger_helper.h"

#include "platform/engine/application.h"
#include "platform/engine/engine_enum_types.h"
#include "platform/engine/type_builder.h"
#include "util/log_info_script_type.h"
#include "util/logger.h"
#include "util/logger_script_type.h"
#include "util/script_types.h"

namespace Framework {

// Takes the queue instead of the helper, so the log subscription can call it without keeping the
// helper alive. Reports are queued as customer entries; as LOG_ERR the drain would write them to
// the log they came from again.
void LoggerHelper::QueueReported(Queue& queue, const std::string& condition, const std::string& stackTrace,
                                 Platform::LogType type) {
    if (Platform::Application::IsEditor()) {
        return;
    }
    if (type != Platform::LogType::Error && type != Platform::LogType::Assert &&
        type != Platform::LogType::Exception) {
        return;
    }
    std::lock_guard guard(queue.lock);
    queue.logList.emplace_back(LOG_TYPE::LOG_CUSTOMER, condition + " \n" + stackTrace);
}

LoggerHelper::LoggerHelper() : queue_(std::make_shared<Queue>()) {
    // Both lists are reserved because Drain swaps them, so each serves as the queue in turn.
    queue_->logList.reserve(100);
    tmpLogList.reserve(100);
}

LoggerHelper::~LoggerHelper() {
    // Covers a helper destroyed without Dispose, which otherwise has already set the id to 0.
    Platform::Debug::LogMessageReceived().Remove(logSubscription_);
}

// Scripts know it in the global namespace. The customer logger is a script function taking one text;
// the argument list of LogToCustomer is a script list, or nil for none.
const Platform::TypeInfo& LoggerHelper::StaticType() {
    static const Platform::TypeInfo type = [] {
        using Platform::Value;
        Platform::TypeInfo info =
            Platform::TypeBuilder<LoggerHelper>("LoggerHelper")
                .Base<Platform::MonoBehaviour>()
                .Creatable()
                .StaticProperty("Instance", [] { return Platform::Ref<LoggerHelper>(Instance()); })
                .StaticProperty(
                    "Instance1", [] { return Platform::Ref<LoggerHelper>(Instance1()); },
                    [](const Platform::Ref<LoggerHelper>& value) { SetInstance1(value.Get()); })
                .ScriptField("mOnShowLoggerError", &LoggerHelper::mOnShowLoggerError)
                .Property("MOnShowLoggerError", &LoggerHelper::MOnShowLoggerError,
                          &LoggerHelper::SetMOnShowLoggerError)
                .Method("LogHandler", &LoggerHelper::LogHandler)
                .Method("LogToMainThread", &LoggerHelper::LogToMainThread)
                .Method("LogToCustomer",
                        [](LoggerHelper& self, const std::string& s, const Value& p) {
                            // Named so that the pointer passed on stays valid during the call; nil
                            // becomes a null list.
                            const std::optional<FormatArgs> args = ScriptFormatArgs(p);
                            self.LogToCustomer(s, args ? &*args : nullptr);
                        })
                .Defaults({Value{}})
                .Method("RegisterCustomerLoggerError", &LoggerHelper::RegisterCustomerLoggerError)
                .Build();
        // Index 1 is p, as self is not counted. The lambda takes a bare Value, so the list type is
        // declared here.
        ScriptTypes::DeclareParam(info, "LogToCustomer", 1, ScriptTypes::TypeOf<std::vector<Value>>());
        return info;
    }();
    return type;
}

const Platform::TypeInfo& LoggerHelper::GetTypeInfo() const {
    return StaticType();
}

void LoggerHelper::Init() {
    _mainThreadId.store(std::this_thread::get_id());
    // A non-zero id means already subscribed; a second subscription would queue each report twice.
    if (Platform::Application::IsEditor() || logSubscription_ != 0) {
        return;
    }
    std::weak_ptr<Queue> weakQueue = queue_;
    logSubscription_ = Platform::Debug::LogMessageReceived().Add(
        [weakQueue](const std::string& condition, const std::string& stackTrace, Platform::LogType type) {
            // Holds the queue for the length of the append, or yields null once the helper is
            // gone, and the report is dropped.
            if (const std::shared_ptr<Queue> queue = weakQueue.lock()) {
                QueueReported(*queue, condition, stackTrace, type);
            }
        });
}

void LoggerHelper::LogHandler(const std::string& condition, const std::string& stackTrace,
                              Platform::LogType type) {
    QueueReported(*queue_, condition, stackTrace, type);
}

void LoggerHelper::LogToMainThread(LOG_TYPE type, std::string msg) {
    std::lock_guard guard(queue_->lock);
    queue_->logList.emplace_back(type, std::move(msg));
}

void LoggerHelper::LogToCustomer(std::string_view s, const FormatArgs* p) {
    // Formatted on the calling thread, so a bad format throws to the caller and the arguments need
    // not outlive the call.
    std::string text = CompositeFormat(s, p);
    const std::thread::id mainThread = _mainThreadId.load();
    // A default id equals no running thread and means Init has not run; the callback is then
    // called directly.
    if (mainThread != std::thread::id{} && mainThread != std::this_thread::get_id()) {
        LogToMainThread(LOG_TYPE::LOG_CUSTOMER, std::move(text));
        return;
    }
    if (mOnShowLoggerError) {
        mOnShowLoggerError(text);
    }
}

void LoggerHelper::RegisterCustomerLoggerError(CustomerLogger handler) {
    mOnShowLoggerError = std::move(handler);
}

void LoggerHelper::Dispose() {
    // Zeroing the id lets a later Init subscribe again.
    Platform::Debug::LogMessageReceived().Remove(std::exchange(logSubscription_, 0));
    {
        std::lock_guard guard(queue_->lock);
        queue_->logList.clear();
    }
    tmpLogList.clear();
    MonoSingleton<LoggerHelper>::Dispose();
}

void LoggerHelper::Update() {
    Drain();
}

// Holds the lock only for the swap. A callback may therefore queue new entries, which wait for the
// next drain.
void LoggerHelper::Drain() {
    {
        std::lock_guard guard(queue_->lock);
        if (queue_->logList.empty()) {
            return;
        }
        // This list becomes the new queue, so leftovers in it would be delivered again.
        tmpLogList.clear();
        // Swapping keeps both lists' storage: nothing is allocated while the lock is held.
        tmpLogList.swap(queue_->logList);
    }
    for (const log_info& entry : tmpLogList) {
        // Caught per entry, so one throwing callback doesn't cost the entries after it.
        try {
            if (entry.type == LOG_TYPE::LOG_ERR) {
                // The null list keeps braces in the queued text literal.
                Logger::LogError(entry.msg, nullptr);
            } else if (entry.type == LOG_TYPE::LOG_CUSTOMER && mOnShowLoggerError) {
                mOnShowLoggerError(entry.msg);
            }
        } catch (const std::exception& e) {
            Platform::Debug::LogException(e);
        }
    }
    tmpLogList.clear();
}

size_t LoggerHelper::QueuedCount() const {
    // Entries a running drain has already swapped out are not counted.
    std::lock_guard guard(queue_->lock);
    return queue_->logList.size();
}

}  // namespace Framework
