/*
 * Carries a request from polling to loaded assets and on to its unload. Advance waits for the
 * request's bundles, then LoadAssets looks each reference up in its opened bundle and collects the
 * assets. The reference count and the resident flag together decide how long it lives: once
 * neither holds it, it is unloaded through AssetBundles, and from then on unloaded_ turns the
 * calls that change them into no-ops.
 */
#include "platform/bundles/asset_request.h"

#include "platform/bundles/asset_bundles.h"

namespace Platform::Bundles {

AssetRequest::AssetRequest(Key, std::string path, AssetKind kind, bool all, std::vector<AssetRef> refs,
                           std::vector<std::shared_ptr<BundleRequest>> bundles)
    : path_(std::move(path)), kind_(kind), all_(all), refs_(std::move(refs)), bundles_(std::move(bundles)) {}

std::shared_ptr<Asset> AssetRequest::GetAsset() const {
    return assets_.empty() || unloaded_ ? nullptr : assets_.front();
}

void AssetRequest::SetResident(bool resident) {
    if (unloaded_) {
        return;
    }
    resident_ = resident;
    // Covers a request whose last Release came while it was resident: the count is already 0, so
    // clearing the flag has to do the unload.
    if (!resident && refCount_ == 0) {
        AssetBundles::UnloadAssetRequest(*this);
    }
}

void AssetRequest::Retain() {
    if (!unloaded_) {
        ++refCount_;
    }
}

void AssetRequest::Release() {
    if (unloaded_ || refCount_ == 0) {
        return;
    }
    // The count starts at 1, so one Retain and two Releases go 2, 1, 0, and the second Release
    // unloads.
    if (--refCount_ == 0 && !resident_) {
        AssetBundles::UnloadAssetRequest(*this);
    }
}

void AssetRequest::Advance(bool now) {
    if (unloaded_) {
        Finish(Error().empty() ? "the request was unloaded" : Error());
        return;
    }
    // A poll stops at the first unfinished bundle and the next poll starts over; no asset is read
    // until all bundles are done.
    for (const auto& bundle : bundles_) {
        if (now) {
            bundle->Wait();
        } else if (!bundle->IsDone()) {
            return;
        }
    }
    for (const auto& bundle : bundles_) {
        if (!bundle->Succeeded()) {
            Finish(path_ + ": bundle " + bundle->Error());
            AssetBundles::UnloadAssetRequest(*this);
            return;
        }
    }
    LoadAssets();
}

std::shared_ptr<AssetBundle> AssetRequest::LoadedBundle(const std::string& name) const {
    for (const auto& bundle : bundles_) {
        if (bundle->Name() == name) {
            return bundle->Bundle();
        }
    }
    return nullptr;
}

// Kinds are checked against the index before any bytes are read, so a load of all pictures in a folder
// never reads its texts.
void AssetRequest::LoadAssets() {
    std::string error;
    for (const AssetRef& ref : refs_) {
        const std::string& bundleName = ref.Bundle().bundle->name;
        const std::shared_ptr<AssetBundle> loaded = LoadedBundle(bundleName);
        const std::optional<size_t> entry = loaded ? loaded->File().Find(ref.asset->path) : std::nullopt;
        if (!entry) {
            error = ref.asset->path + ": bundle " + bundleName + " does not hold it";
            break;
        }
        const AssetKind stored = loaded->File().EntryAt(*entry).kind;
        if (kind_ != AssetKind::Any && stored != kind_) {
            // Loading all skips an entry of another kind, while a single load fails on it.
            if (all_) {
                continue;
            }
            error = path_ + " is a " + std::string(AssetKindName(stored)) + " asset, not a " +
                    AssetKindName(kind_) + " asset";
            break;
        }
        std::shared_ptr<Asset> asset = loaded->LoadAsset(ref.asset->path, stored, &error);
        if (!asset) {
            break;
        }
        assets_.push_back(std::move(asset));
    }
    // Reached when there were no references or the kind filter skipped them all; finding nothing
    // counts as a failure.
    if (error.empty() && assets_.empty()) {
        error = path_ + ": no " + std::string(AssetKindName(kind_)) + " asset there";
    }
    Finish(error);
    if (!error.empty()) {
        AssetBundles::UnloadAssetRequest(*this);
    }
}

void AssetRequest::UnloadNow() {
    if (unloaded_) {
        return;
    }
    // Set first, so that a Release or SetResident arriving during the teardown does nothing.
    unloaded_ = true;
    refCount_ = 0;
    resident_ = false;
    for (const auto& asset : assets_) {
        asset->Unload();
    }
    assets_.clear();
    std::vector<std::shared_ptr<BundleRequest>> bundles;
    bundles.swap(bundles_);
    for (const auto& bundle : bundles) {
        bundle->Release();
    }
}

}  // namespace Platform::Bundles
