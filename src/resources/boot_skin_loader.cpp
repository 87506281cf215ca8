/*
 * Fills the boot screen's hooks with functions that find a bundle's local files, tell where the
 * bundle data starts in a file, and load a bundle from there. A loaded bundle is returned behind
 * ISkinBundle, so the boot code needs no knowledge of the asset-bundle package. Path lookup goes
 * through ResManager, which assembles the manifest on demand when it is not yet initialised.
 */
#include "resources/boot_skin_loader.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "boot/boot_background.h"
#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/asset_bundle_load.h"
#include "platform/bundles/asset_bundles.h"
#include "resources/res_manager.h"

namespace Framework {
namespace {

class PackageSkinBundle final : public ISkinBundle {
  public:
    explicit PackageSkinBundle(std::shared_ptr<Platform::Bundles::AssetBundle> bundle)
        : bundle_(std::move(bundle)) {}

    std::optional<Platform::ObjectTemplate> LoadTemplate(const std::string& name) override {
        // The wrapper keeps the bundle object after an unload, so a late request is answered with
        // nothing here instead of reaching the bundle.
        if (bundle_->IsUnloaded()) {
            return std::nullopt;
        }
        return bundle_->LoadTemplate(name);
    }
    void Unload(bool unloadAllLoadedObjects) override { bundle_->Unload(unloadAllLoadedObjects); }

  private:
    std::shared_ptr<Platform::Bundles::AssetBundle> bundle_;
};

Platform::Routine LoadFromFileAsync(std::string path, uint64_t offset, std::shared_ptr<ISkinBundle>* result) {
    const auto load = Platform::Bundles::AssetBundle::LoadFromFileAsync(std::move(path), offset);
    co_await load;
    // A failed load leaves *result untouched, so the caller sees failure only if it passed in a
    // null pointer. The target must outlive the routine, as it is written after the await.
    if (load->Bundle()) {
        *result = std::make_shared<PackageSkinBundle>(load->Bundle());
    }
}

}  // namespace

void BootSkinLoader::Install() {
    BootSkinHooks hooks;
    hooks.tryGetBundleLocalPaths = [](const std::string& bundleName, std::vector<std::string>& paths,
                                      std::vector<uint64_t>& offsets) {
        return ResManager::TryGetBundleLocalPaths(bundleName, paths, offsets);
    };
    hooks.dataOffset = [](const std::string& path, const std::string& bundleName) {
        return Platform::Bundles::AssetBundles::FindDataOffset(path, bundleName);
    };
    hooks.loadFromFileAsync = &LoadFromFileAsync;
    BootBackground::SetSkinHooks(std::move(hooks));
}

bool BootSkinLoader::IsInstalled() {
    // One hook stands for the others, because Install sets them together.
    return static_cast<bool>(BootBackground::SkinHooks().tryGetBundleLocalPaths);
}

}  // namespace Framework
