// The handler for a bundle already on the device: opens the file at the offset where its data starts
// (given, or found by the offset finder for the request's bundle name) and delivers it when started.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/bundles/bundle_handler.h"

namespace Platform::Bundles {

class LocalBundleHandler final : public BundleHandler {
  public:
    // Told why the file could not be loaded, before the request is.
    using FailureHook = std::function<void(const std::string& error)>;

    explicit LocalBundleHandler(std::string path, std::optional<uint64_t> dataOffset = std::nullopt,
                                FailureHook onFailure = {})
        : path_(std::move(path)), dataOffset_(dataOffset), onFailure_(std::move(onFailure)) {}

    const std::string& Path() const { return path_; }

    void Start(BundleRequest& request) override;

  private:
    std::string path_;
    std::optional<uint64_t> dataOffset_;
    FailureHook onFailure_;
};

}  // namespace Platform::Bundles
