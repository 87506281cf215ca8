// The game logic's handle on one on-demand download: owns the download batch, tells when it is done
// and whether it succeeded, and raises RequestFinished once when the batch completes by itself.
#pragma once

#include <memory>

#include "platform/bundles/download_batch.h"
#include "platform/engine/event.h"

namespace Framework {

class ResDownloadRequest {
  public:
    explicit ResDownloadRequest(std::unique_ptr<Platform::Bundles::DownloadBatch> batch);
    ~ResDownloadRequest();
    ResDownloadRequest(const ResDownloadRequest&) = delete;
    ResDownloadRequest& operator=(const ResDownloadRequest&) = delete;

    bool isDone() const { return batch->IsDone(); }
    // 1 for a batch that had nothing to fetch.
    double progress() const;
    bool Success() const { return batch->Succeeded(); }
    // Stops the transfers when they still run; partial files stay for a later resume.
    void Dispose();
    // Kept for the scripts; downloads never copy from a cache.
    void SetIsCopyFromCache(bool /*copy*/) {}

    // Once per frame until done (DownloadManager's routine does it); raises RequestFinished from here.
    void Poll();

    std::unique_ptr<Platform::Bundles::DownloadBatch> batch;
    Platform::Event<> RequestFinished;

  private:
    void OnCompleted();
};

}  // namespace Framework
