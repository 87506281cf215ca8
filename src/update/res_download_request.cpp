#include "update/res_download_request.h"

#include <exception>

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

void ResDownloadRequest::OnCompleted() {
    try {
        RequestFinished.Invoke();
    } catch (const std::exception& e) {
        Platform::Debug::LogException(e);
    }
}

}  // namespace Framework
