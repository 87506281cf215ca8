/*
 * Writes one file's chunks in order on pool threads, hashing them on the way, while other threads
 * push, finish, wait or stop. At most one drain task exists at a time; it opens the file, empties
 * the queue and, after Finish, closes the file and completes the hash. The mutex guards the queue
 * and state flags but is released during file work, so writing_ and running_ tell waiters that
 * work is still under way. The first error is kept, and later chunks are then discarded.
 */
#include "platform/bundles/download_file_sink.h"

#include <cerrno>
#include <exception>
#include <utility>

namespace Platform::Bundles {

std::shared_ptr<DownloadFileSink> DownloadFileSink::Start(DownloadWriterPool& pool, Target target,
                                                          std::atomic<int64_t>& bytesOnDisk,
                                                          std::function<void()> onDone, Hook hook) {
    auto sink = std::make_shared<DownloadFileSink>(Key{}, pool, std::move(target), bytesOnDisk,
                                                   std::move(onDone), std::move(hook));
    std::unique_lock lock(sink->mutex_);
    // Scheduled before any chunk exists, so opening and hashing the kept bytes start early. The
    // constructor could not do this: shared_from_this needs the finished shared_ptr.
    sink->ScheduleLocked(lock);
    return sink;
}

DownloadFileSink::DownloadFileSink(Key /*key*/, DownloadWriterPool& pool, Target target,
                                   std::atomic<int64_t>& bytesOnDisk, std::function<void()> onDone, Hook hook)
    : pool_(pool),
      target_(std::move(target)),
      bytesOnDisk_(bytesOnDisk),
      onDone_(std::move(onDone)),
      hook_(std::move(hook)) {}

DownloadFileSink::~DownloadFileSink() {
    writer_.Close();
}

void DownloadFileSink::Push(DownloadBufferPool::Buffer chunk) {
    std::unique_lock lock(mutex_);
    if (stopped_ || finishing_) {
        return;
    }
    queued_.fetch_add(1, std::memory_order_acq_rel);
    queue_.push_back(std::move(chunk));
    ScheduleLocked(lock);
}

void DownloadFileSink::Finish(bool verify) {
    std::unique_lock lock(mutex_);
    if (stopped_ || finishing_) {
        return;
    }
    finishing_ = true;
    verify_ = verify;
    ScheduleLocked(lock);
}

void DownloadFileSink::Stop() {
    // Outlives the lock below, so the dropped buffers return to their pool, and may trigger its
    // callback, without mutex_ held.
    std::deque<DownloadBufferPool::Buffer> dropped;
    {
        std::unique_lock lock(mutex_);
        stopped_ = true;
        stop_.request_stop();
        dropped.swap(queue_);
        // Waits only for a running drain; a task still queued will see stopped_ and leave without
        // touching the file.
        idle_.wait(lock, [&] { return !running_; });
    }
    queued_.store(0, std::memory_order_release);
    // No writer thread comes back to a stopped sink, so the descriptor is this thread's now.
    writer_.Close();
}

void DownloadFileSink::ScheduleLocked(std::unique_lock<std::mutex>& lock) {
    // A drain already posted or running will pick up the new state. A second one could write
    // chunks out of order.
    if (scheduled_) {
        return;
    }
    scheduled_ = true;
    // The caller's lock is released here, so callers must not touch guarded state after this call.
    lock.unlock();
    // The task holds the sink, so a sink still queued when its owner lets go of it stays valid; a stopped
    // one is left at once. The pool refuses only while its batch ends, when no sink waits for it.
    pool_.Post([self = shared_from_this()] { self->Drain(); });
}

void DownloadFileSink::Drain() {
    std::unique_lock lock(mutex_);
    running_ = true;
    while (!stopped_) {
        if (!opened_) {
            writing_ = true;
            lock.unlock();
            Open();
            lock.lock();
            opened_ = true;
            writing_ = false;
            continue;
        }
        if (!queue_.empty()) {
            // The chunk leaves the queue before it is on disk; without this flag WaitWritten could
            // see an empty queue and return too soon.
            writing_ = true;
            {
                DownloadBufferPool::Buffer chunk = std::move(queue_.front());
                queue_.pop_front();
                lock.unlock();
                Write(chunk.Bytes());
                queued_.fetch_sub(1, std::memory_order_acq_rel);
                // The buffer goes back here, which wakes a transfer paused for want of one.
            }
            lock.lock();
            writing_ = false;
            continue;
        }
        // Reached only with an empty queue, so chunks pushed before Finish are written before the
        // file is closed.
        if (finishing_ && !completed_) {
            completed_ = true;
            const bool verify = verify_;
            // Everything is written: a WaitWritten may end before the close and the hash.
            idle_.notify_all();
            lock.unlock();
            Complete(verify);
            lock.lock();
        }
        break;
    }
    // The lock is held from finding the queue empty to clearing scheduled_, so a Push comes either
    // early enough to be drained here or late enough to post a new task.
    running_ = false;
    scheduled_ = false;
    lock.unlock();
    idle_.notify_all();
}

void DownloadFileSink::WaitWritten() {
    std::unique_lock lock(mutex_);
    // opened_ is required because the queue is also empty before the first drain has run.
    idle_.wait(lock, [&] { return stopped_ || (opened_ && queue_.empty() && !writing_); });
}

void DownloadFileSink::Open() {
    if (const int error = writer_.Open(target_.path, target_.keepBytes); error != 0) {
        Fail("opening the partial file", error);
        return;
    }
    bytesOnDisk_.store(target_.keepBytes);
    if (!target_.hash) {
        return;
    }
    try {
        hasher_.emplace();
    } catch (const std::exception&) {
        Fail("hashing the file", EIO);
        return;
    }
    // The digest covers the whole file, so the kept bytes must be hashed before the first new
    // chunk. The token lets a long read be given up on Stop.
    if (const int error = hasher_->AddPrefix(writer_.Fd(), target_.keepBytes, stop_.get_token());
        error != 0) {
        Fail("reading the partial file", error);
    }
}

void DownloadFileSink::Write(const std::vector<uint8_t>& bytes) {
    // After a failure nothing more reaches the file: what is there stays a prefix to resume from.
    if (Error() != 0) {
        return;
    }
    if (hook_) {
        hook_(Step::Write, stop_.get_token());
        // The hook may have held this thread until Stop, after which the chunk must not be
        // written.
        if (stop_.stop_requested()) {
            return;
        }
    }
    if (const int error = writer_.Write(bytes); error != 0) {
        Fail("writing", error);
        return;
    }
    // Counts new bytes only: with keepBytes 1000, two chunks of 300 give 600 here and 1600 on
    // disk.
    written_ += static_cast<int64_t>(bytes.size());
    bytesOnDisk_.store(target_.keepBytes + written_);
    if (hasher_) {
        if (const int error = hasher_->Add(bytes); error != 0) {
            Fail("hashing the file", error);
        }
    }
}

void DownloadFileSink::Complete(bool verify) {
    // Closed even after an earlier failure, since Fail keeps the first error and ignores this one.
    if (const int error = writer_.Close(); error != 0) {
        Fail("closing", error);
    }
    length_ = target_.keepBytes + written_;
    if (verify && hasher_ && Error() == 0) {
        if (hook_) {
            hook_(Step::Publish, stop_.get_token());
            if (stop_.stop_requested()) {
                return;
            }
        }
        if (const int error = hasher_->Final(digest_); error != 0) {
            Fail("hashing the file", error);
        }
    }
    // Set on failure too, so the owner is not left waiting. It follows length_ and digest_ so that
    // they are ready when done_ is seen, and precedes the callback so that a woken thread finds it
    // set.
    done_.store(true, std::memory_order_release);
    if (onDone_) {
        onDone_();
    }
}

void DownloadFileSink::Fail(const char* what, int error) {
    if (Error() != 0) {
        return;
    }
    // Stored before the release store of error_, so a thread that acquires a nonzero error also
    // sees its text.
    errorWhat_ = what;
    error_.store(error, std::memory_order_release);
}

}  // namespace Platform::Bundles
