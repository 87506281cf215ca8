// Records what reaches the engine log while it lives, and keeps the console quiet.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/debug.h"

namespace TestSupport {

struct LogEntry {
    std::string message;
    std::string stackTrace;
    Platform::LogType type;
};

class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages(Platform::LogType type) const;
    // Entries of the given severity whose message contains `fragment`.
    size_t Count(Platform::LogType type, const std::string& fragment = "") const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    Platform::EventHandle handle_;
    bool consoleWasEnabled_;
};

}  // namespace TestSupport
