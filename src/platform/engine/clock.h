// The source of all time: a monotonic clock in seconds and the UTC wall clock. The engine and any worker
// thread that counts time take one of these, so tests drive time by hand with ManualClock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Platform {

class IClock {
  public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double MonotonicSeconds() const = 0;
    // Milliseconds since the Unix epoch, UTC.
    virtual int64_t UtcMilliseconds() const = 0;
};

class SystemClock final : public IClock {
  public:
    double MonotonicSeconds() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    int64_t UtcMilliseconds() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

// A clock that moves only when told to; safe to read from other threads while the test advances it.
class ManualClock final : public IClock {
  public:
    explicit ManualClock(int64_t utcStartMilliseconds = 1'767'225'600'000)  // 2026-01-01T00:00:00Z
        : micros_(0), utcStart_(utcStartMilliseconds) {}

    double MonotonicSeconds() const override { return static_cast<double>(micros_.load()) / 1e6; }
    int64_t UtcMilliseconds() const override { return utcStart_ + micros_.load() / 1000; }

    void Advance(double seconds) { micros_.fetch_add(static_cast<int64_t>(seconds * 1e6 + 0.5)); }

  private:
    std::atomic<int64_t> micros_;
    int64_t utcStart_;
};

}  // namespace Platform
