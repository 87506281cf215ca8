// One loaded asset: its bytes, and for an object template the parsed template. When its bundle is
// unloaded with its objects, or its request is released for good, the asset is emptied: it reports
// IsUnloaded, its bytes are gone and it has no template. Spans and views taken from it last until then.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/bundle_format.h"
#include "platform/engine/object_template.h"

namespace Platform::Bundles {

class Asset {
  public:
    Asset(std::string path, AssetKind kind, std::vector<uint8_t> bytes,
          std::optional<ObjectTemplate> objectTemplate = std::nullopt)
        : path_(std::move(path)),
          kind_(kind),
          bytes_(std::move(bytes)),
          template_(std::move(objectTemplate)) {}

    const std::string& Path() const { return path_; }
    // The last path component: "Main.lua.bytes".
    std::string_view Name() const;
    AssetKind Kind() const { return kind_; }

    std::span<const uint8_t> Bytes() const { return bytes_; }
    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
    // The template of a Template asset; null for other kinds and once unloaded.
    const ObjectTemplate* Template() const { return template_ ? &*template_ : nullptr; }

    bool IsUnloaded() const { return unloaded_; }
    void Unload();

  private:
    std::string path_;
    AssetKind kind_;
    std::vector<uint8_t> bytes_;
    std::optional<ObjectTemplate> template_;
    bool unloaded_ = false;
};

}  // namespace Platform::Bundles
