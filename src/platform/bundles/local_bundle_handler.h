// The handler for a bundle already on the device: opens the file at the offset where its data starts
// (given, or found by the offset finder for the request's bundle name) and delivers it when started.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bundles/bundle_handler.h"

namespace Platform::Bundles {

class LocalBundleHandler final : public BundleHandler {
  public:
    explicit LocalBundleHandler(std::string path, std::optional<uint64_t> dataOffset = std::nullopt)
        : path_(std::move(path)), dataOffset_(dataOffset) {}

    const std::string& Path() const { return path_; }

    void Start(BundleRequest& request) override;

  private:
    std::string path_;
    std::optional<uint64_t> dataOffset_;
};

}  // namespace Platform::Bundles
