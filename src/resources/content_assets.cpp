/*
 * Builds a manifest from a scan of the content folders and answers bundle requests by packing the
 * matching files in memory. Install makes the manifest first, hands it to ResManager, then sets a
 * factory whose handlers share the same folders object. The manifest fixes which assets belong to
 * which bundle, while the bytes are read only when a bundle is requested. An edited file therefore
 * reaches the next pack, but a new file needs a new manifest.
 */
#include "resources/content_assets.h"

#include <map>
#include <vector>

#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_file.h"
#include "platform/bundles/bundle_handler.h"
#include "platform/bundles/bundle_request.h"
#include "platform/bundles/bundle_writer.h"
#include "platform/bundles/memory_bundle_source.h"
#include "platform/engine/debug.h"
#include "resources/res_manager.h"

namespace Framework {
namespace {

using Platform::Bundles::Manifest;

// Packs the bundle's files when it is requested, so what a load finds is what the folders hold then.
class ContentBundleHandler final : public Platform::Bundles::BundleHandler {
  public:
    explicit ContentBundleHandler(std::shared_ptr<const ContentFolders> folders)
        : folders_(std::move(folders)) {}

    // Packing happens inside this call, so the request is delivered before Start returns; on
    // failure it gets a null bundle together with the error text.
    void Start(Platform::Bundles::BundleRequest& request) override {
        std::string error;
        auto bundle = Pack(request, error);
        request.Deliver(std::move(bundle), std::move(error));
    }

  private:
    std::shared_ptr<Platform::Bundles::AssetBundle> Pack(const Platform::Bundles::BundleRequest& request,
                                                         std::string& error) const {
        try {
            Platform::Bundles::BundleWriter writer(request.Name());
            const Manifest& manifest = *request.Ref().manifest;
            for (const auto& asset : manifest.Assets()) {
                // The manifest covers the assets of all bundles, so those of other bundles are
                // passed over by name.
                if (manifest.BundleOf(asset).name != request.Name()) {
                    continue;
                }
                // A file removed since the manifest was made is simply not in the bundle any more.
                if (auto bytes = folders_->ReadAsset(asset.path)) {
                    writer.Add(asset.path, std::move(*bytes));
                }
            }
            auto source =
                Platform::Bundles::MemoryBundleSource::Create("content:" + request.Name(), writer.Build());
            return std::make_shared<Platform::Bundles::AssetBundle>(
                Platform::Bundles::BundleFile::Open(source));
        } catch (const std::exception& e) {
            // A standard exception from reading, packing or opening ends here as error text, so
            // the request still gets its answer.
            error = "the content bundle " + request.Name() + " cannot be packed: " + e.what();
            return nullptr;
        }
    }

    std::shared_ptr<const ContentFolders> folders_;
};

}  // namespace

std::string ContentAssets::BundleNameFor(std::string_view relative) {
    // Only the first slash counts, so "UI/a/b.png" goes to "UI.u". A top-level folder named
    // "content" yields the same name as TOP_BUNDLE, and its files then share that bundle.
    const size_t slash = relative.find('/');
    if (slash == std::string_view::npos) {
        return std::string(TOP_BUNDLE);
    }
    return std::string(relative.substr(0, slash)) + ".u";
}

std::shared_ptr<const Manifest> ContentAssets::BuildManifest(const ContentFolders& folders,
                                                             std::string& error) {
    std::map<std::string, int> bundleIndex;
    std::vector<Platform::Bundles::ManifestBundle> bundles;
    std::vector<Platform::Bundles::ManifestAsset> assets;
    for (const auto& [assetPath, file] : folders.Scan()) {
        const std::optional<std::string> relative = ContentFolders::RelativePathForAsset(assetPath);
        if (!relative) {
            continue;
        }
        const std::string bundle = BundleNameFor(*relative);
        // The current vector size is the index a new bundle is about to get: the first one gets 0,
        // the second 1. For a known bundle try_emplace changes nothing and slot holds the earlier
        // index.
        auto [slot, added] = bundleIndex.try_emplace(bundle, static_cast<int>(bundles.size()));
        if (added) {
            // Size 0 and no hash: the bundle is packed from the files, nothing to check it against.
            bundles.push_back({bundle, bundle, "", 0, {}});
        }
        assets.push_back({assetPath, slot->second});
    }
    return Manifest::Create(std::move(bundles), std::move(assets), &error);
}

bool ContentAssets::Install(std::shared_ptr<const ContentFolders> folders) {
    std::string error;
    auto manifest = BuildManifest(*folders, error);
    if (!manifest) {
        Platform::Debug::LogError("content: the content folders cannot stand in for the bundles: " + error);
        return false;
    }
    ResManager::InitializeFromManifest(manifest);
    // The factory captures its own shared_ptr, so the folders live as long as the factory or one
    // of its handlers needs them.
    Platform::Bundles::AssetBundles::SetBundleHandlerFactory(
        [folders](
            const Platform::Bundles::BundleRequest&) -> std::unique_ptr<Platform::Bundles::BundleHandler> {
            return std::make_unique<ContentBundleHandler>(folders);
        });
    Platform::Debug::Log("content: " + std::to_string(manifest->Assets().size()) + " assets in " +
                         std::to_string(manifest->Bundles().size()) + " bundles from the content folders");
    return true;
}

}  // namespace Framework
