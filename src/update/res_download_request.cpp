/*
 * Wraps a download batch for the scripts and passes its completion on. Poll drives the batch,
 * whose Completed event reaches OnCompleted, which raises RequestFinished. Script listeners are
 * wrapped in closures for that event, while listeners_ pairs each original callable with its
 * handle so that it can be found and removed again.
 */
#include "update/res_download_request.h"

#include <algorithm>
#include <exception>
#include <span>

#include "platform/engine/debug.h"

namespace Framework {

ResDownloadRequest::ResDownloadRequest(std::unique_ptr<Platform::Bundles::DownloadBatch> downloadBatch)
    : batch(std::move(downloadBatch)) {
    batch->Completed.Add([this] { OnCompleted(); });
}

// Completed is raised only from Poll on this object's own batch, so the handler never outlives it.
ResDownloadRequest::~ResDownloadRequest() = default;

double ResDownloadRequest::progress() const {
    return batch->PlannedSize() == 0 ? 1.0 : batch->Progress();
}

void ResDownloadRequest::Dispose() {
    if (!batch->IsDone()) {
        batch->Cancel();
    }
}

void ResDownloadRequest::Poll() {
    batch->Poll();
}

void ResDownloadRequest::AddRequestFinished(Listener listener) {
    if (!listener) {
        return;
    }
    // The closure holds its own shared pointer, so the listener can still be moved into the
    // registration below.
    const Platform::EventHandle handle = RequestFinished.Add([listener] {
        try {
            listener->Invoke(std::span<const Platform::Value>());
        } catch (const std::exception& e) {
            Platform::Debug::LogException(e);
        }
    });
    listeners_.push_back(Registration{std::move(listener), handle});
}

void ResDownloadRequest::RemoveRequestFinished(const Listener& listener) {
    if (!listener) {
        return;
    }
    const auto found =
        std::find_if(listeners_.rbegin(), listeners_.rend(),
                     [&listener](const Registration& r) { return r.listener->SameTarget(*listener); });
    if (found == listeners_.rend()) {
        return;
    }
    RequestFinished.Remove(found->handle);
    // Converts the reverse iterator to the forward one for the same element: with three entries
    // and a match at index 1, found.base() points at index 2 and std::next(found).base() at index
    // 1.
    listeners_.erase(std::next(found).base());
}

void ResDownloadRequest::OnCompleted() {
    try {
        RequestFinished.Invoke();
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
    }
}

}  // namespace Framework
