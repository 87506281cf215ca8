// A loaded bundle: an opened bundle file from which assets are loaded by path, or by file name for
// templates ("launch.prefab"). Unload(true) also empties every asset loaded from it; Unload(false) closes
// the bundle but leaves those assets, and the objects made from them, as they are. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/asset.h"
#include "platform/bundles/bundle_file.h"
#include "platform/engine/object_template.h"

namespace Platform::Bundles {

class AssetBundleLoad;

class AssetBundle {
  public:
    explicit AssetBundle(BundleFile file);

    // Null, with the reason naming the file, when the file cannot be opened as a bundle at that offset.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, uint64_t offset = 0,
                                                     std::string* error = nullptr);
    // The same, finished on a later frame (see LoadOperation).
    static std::shared_ptr<AssetBundleLoad> LoadFromFileAsync(std::string path, uint64_t offset = 0);

    const std::string& Name() const { return name_; }
    bool IsUnloaded() const { return !file_; }
    // Throws System::InvalidOperationException once unloaded.
    const BundleFile& File() const;
    bool Contains(std::string_view path) const;

    // The asset at that path (or, failing that, the first whose file name matches ignoring case), of the
    // given kind. Null, with the reason in `error`, when it is missing, of another kind, unreadable or a
    // template that does not parse.
    std::shared_ptr<Asset> LoadAsset(std::string_view pathOrName, AssetKind kind = AssetKind::Any,
                                     std::string* error = nullptr);
    // The asset at exactly that path, or every asset below it as a directory; those of another kind are
    // left out. Empty, with the reason in `error`, when there is none or one cannot be read.
    std::vector<std::shared_ptr<Asset>> LoadAllAssets(std::string_view path, AssetKind kind = AssetKind::Any,
                                                      std::string* error = nullptr);
    // A copy of the template named so; what the boot skin instantiates.
    std::optional<ObjectTemplate> LoadTemplate(std::string_view pathOrName, std::string* error = nullptr);
    // The bytes at exactly that path, without making an Asset: one lookup and one read.
    std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path) const;

    void Unload(bool unloadAllLoadedObjects);

  private:
    std::shared_ptr<Asset> Make(size_t entry, std::string* error);

    std::string name_;
    std::optional<BundleFile> file_;
    std::vector<std::weak_ptr<Asset>> loaded_;
};

}  // namespace Platform::Bundles
