// Builds bundle files: entries sorted by path and packed back to back after the index, so the same
// content always gives the same bytes (no time stamps, no order of insertion). Used by the content
// pipeline and by tests.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/bundles/bundle_format.h"

namespace Platform::Bundles {

class BundleWriter {
  public:
    // Throws System::ArgumentException when the name is longer than the format allows or holds a NUL.
    explicit BundleWriter(std::string bundleName);

    // Throws System::ArgumentException for a malformed path (see BundleNames::IsAssetPath), a repeated
    // path or the kind Any.
    void Add(std::string path, AssetKind kind, std::vector<uint8_t> bytes);
    void Add(std::string path, std::vector<uint8_t> bytes) {
        const AssetKind kind = BundleFormat::KindForPath(path);
        Add(std::move(path), kind, std::move(bytes));
    }
    void AddText(std::string path, std::string_view text);

    size_t Count() const { return entries_.size(); }
    // The whole file: `prefix` (bytes before the bundle data, any content) followed by the bundle.
    std::vector<uint8_t> Build(std::span<const uint8_t> prefix = {}) const;

  private:
    struct Pending {
        AssetKind kind;
        std::vector<uint8_t> bytes;
    };
    std::string name_;
    std::map<std::string, Pending> entries_;
};

}  // namespace Platform::Bundles
