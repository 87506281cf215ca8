/*
 * Collects engine log messages through a handler subscribed for the object's lifetime. The handler
 * appends under the mutex, and the queries copy or count under the same mutex, so logging and
 * querying may happen on different threads.
 */
#include "support/log_capture.h"

namespace TestSupport {

LogCapture::LogCapture() : consoleWasEnabled_(Platform::Debug::ConsoleEnabled()) {
    Platform::Debug::SetConsoleEnabled(false);
    handle_ = Platform::Debug::LogMessageReceived().Add(
        [this](const std::string& message, const std::string& stackTrace, Platform::LogType type) {
            std::lock_guard lock(mutex_);
            entries_.push_back(LogEntry{message, stackTrace, type});
        });
}

LogCapture::~LogCapture() {
    // Unsubscribing comes first because the handler captures `this` and writes to members about to
    // be destroyed.
    Platform::Debug::LogMessageReceived().Remove(handle_);
    Platform::Debug::SetConsoleEnabled(consoleWasEnabled_);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::Messages(Platform::LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const LogEntry& e : entries_) {
        if (e.type == type) {
            out.push_back(e.message);
        }
    }
    return out;
}

// An empty fragment is found at position 0 of every message, so the default counts all entries of
// the type.
size_t LogCapture::Count(Platform::LogType type, const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const LogEntry& e : entries_) {
        if (e.type == type && e.message.find(fragment) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace TestSupport
