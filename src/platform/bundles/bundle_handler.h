// How a bundle request gets its bundle: the package asks its handler factory hook for one when the load
// starts, and uses its own handler when the hook gives none. A handler hands its result to the request
// with BundleRequest::Deliver, at once in Start or later in Update; Wait must deliver before it returns
// (a synchronous asset load needs the bundle in this frame). Main thread only.
#pragma once

namespace Platform::Bundles {

class BundleRequest;

class BundleHandler {
  public:
    virtual ~BundleHandler() = default;

    virtual void Start(BundleRequest& request) = 0;
    // Called at each poll while the request waits for its bundle.
    virtual void Update(BundleRequest& /*request*/) {}
    virtual void Wait(BundleRequest& /*request*/) {}
    // The request is gone or unloaded; stop whatever is still running.
    virtual void Dispose() {}
};

}  // namespace Platform::Bundles
