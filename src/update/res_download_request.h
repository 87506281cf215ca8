// The game logic's handle on one on-demand download: owns the download batch, tells when it is done
// and whether it succeeded, and raises RequestFinished once when the batch completes by itself, never in the
// call that created the request (a script subscribes after it has the handle). Only Dispose cancels: a
// handle the script lets go of keeps downloading until the batch ends.
#pragma once

#include <memory>
#include <vector>

#include "platform/bundles/download_batch.h"
#include "platform/engine/event.h"
#include "platform/engine/value.h"

namespace Framework {

class ResDownloadRequest {
  public:
    using Listener = std::shared_ptr<Platform::Callable>;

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

    // Once per frame until done (DownloadManager's routine does it, from the frame after the request was
    // made); raises RequestFinished from here.
    void Poll();

    // The scripts' side of RequestFinished: a listener's error is logged and the others still run. Adding one
    // twice makes it run twice; removing takes the most recent registration of the same script function.
    void AddRequestFinished(Listener listener);
    void RemoveRequestFinished(const Listener& listener);

    std::unique_ptr<Platform::Bundles::DownloadBatch> batch;
    Platform::Event<> RequestFinished;

  private:
    struct Registration {
        Listener listener;
        Platform::EventHandle handle;
    };

    void OnCompleted();

    std::vector<Registration> listeners_;
};

}  // namespace Framework
