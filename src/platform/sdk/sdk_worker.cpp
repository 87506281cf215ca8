#include "platform/sdk/sdk_worker.h"

#include <exception>
#include <utility>

#include "platform/crypto/crypto_library.h"
#include "platform/engine/debug.h"
#include "platform/http/http_client.h"

namespace Platform {
namespace {

// How often a waiting exchange looks whether its worker is stopping.
constexpr std::chrono::milliseconds kStopCheckInterval{50};

}  // namespace

SdkWorker::SdkWorker(std::string name) : name_(std::move(name)) {
    // Jobs hash, sign and draw random numbers on the worker thread; see CryptoLibrary for why this comes
    // first.
    Crypto::CryptoLibrary::EnsureInitialized();
}

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SdkWorker::Post(std::function<void()> job) {
    if (!job) {
        return;
    }
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ++posted_;
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void SdkWorker::Drain() {
    if (IsWorkerThread()) {
        return;
    }
    std::unique_lock lock(mutex_);
    const uint64_t target = posted_;
    idle_.wait(lock, [&] { return finished_ >= target; });
}

bool SdkWorker::IsWorkerThread() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
}

bool SdkWorker::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void SdkWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Debug::LogError(name_ + ": a job failed: " + e.what());
        }
        job = nullptr;
        lock.lock();
        ++finished_;
        idle_.notify_all();
    }
}

HttpResponse SdkWorker::Exchange(HttpRequest request) const {
    const auto operation = HttpClient::Send(std::move(request));
    while (!operation->Wait(kStopCheckInterval)) {
        if (Stopping()) {
            operation->Cancel();
            break;
        }
    }
    return operation->Result();
}

}  // namespace Platform
