// Bundle bytes held in memory: what tests, tools and the fuzzer open without touching the disk.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/bundles/bundle_source.h"

namespace Platform::Bundles {

// Owns its bytes and name, and neither changes after construction, so Size() and the range check
// in ReadAt agree for the object's whole life.
class MemoryBundleSource final : public BundleSource {
  public:
    MemoryBundleSource(std::string name, std::vector<uint8_t> bytes)
        : name_(std::move(name)), bytes_(std::move(bytes)) {}

    // Copies the span, so the caller's buffer may go once this returns; a caller that can give up
    // its vector saves the copy by moving it into the constructor.
    static std::shared_ptr<MemoryBundleSource> Create(std::string name, std::span<const uint8_t> bytes) {
        return std::make_shared<MemoryBundleSource>(std::move(name),
                                                    std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    const std::string& Name() const override { return name_; }
    uint64_t Size() const override { return bytes_.size(); }
    void ReadAt(uint64_t offset, std::span<uint8_t> out) const override;

  private:
    std::string name_;
    std::vector<uint8_t> bytes_;
};

}  // namespace Platform::Bundles
