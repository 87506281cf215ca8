/*
 * Opens bundle files and makes assets from their entries. Loading finds an entry, checks its kind
 * and then goes through Make, which reads the bytes, parses templates and notes the asset in a
 * list of weak pointers. That list lets Unload empty assets still in use without keeping them
 * alive. The open file is an optional: once Unload resets it, lookups fail or come back empty, and
 * File throws. Exceptions from opening or reading are caught here and turned into an error text or
 * an empty result.
 */
#include "platform/bundles/asset_bundle.h"

#include <algorithm>

#include "base/exceptions.h"
#include "platform/bundles/asset_bundle_load.h"

namespace Platform::Bundles {
namespace {

// A null error pointer means the caller does not want the reason.
bool SetError(std::string* error, std::string reason) {
    if (error != nullptr) {
        *error = std::move(reason);
    }
    return false;
}

}  // namespace

// The name is taken before the file is moved from, as name_ is declared before file_; it stays
// available for messages after unloading.
AssetBundle::AssetBundle(BundleFile file) : name_(file.Name()), file_(std::move(file)) {}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, uint64_t offset,
                                                       std::string* error) {
    try {
        return std::make_shared<AssetBundle>(BundleFile::OpenFile(path, offset));
    } catch (const std::exception& e) {
        SetError(error, e.what());
        return nullptr;
    }
}

std::shared_ptr<AssetBundleLoad> AssetBundle::LoadFromFileAsync(std::string path, uint64_t offset) {
    return AssetBundleLoad::Create(std::move(path), offset);
}

const BundleFile& AssetBundle::File() const {
    if (!file_) {
        throw System::InvalidOperationException("bundle " + name_ + " was unloaded");
    }
    return *file_;
}

bool AssetBundle::Contains(std::string_view path) const {
    return file_ && file_->Find(path).has_value();
}

// Needs an open file and a valid entry. Each call builds a new Asset, so loading one path twice
// gives two separate objects.
std::shared_ptr<Asset> AssetBundle::Make(size_t entry, std::string* error) {
    const std::string path(file_->PathAt(entry));
    const AssetKind kind = file_->EntryAt(entry).kind;
    std::vector<uint8_t> bytes;
    try {
        bytes = file_->Read(entry);
    } catch (const std::exception& e) {
        SetError(error, e.what());
        return nullptr;
    }
    std::optional<ObjectTemplate> objectTemplate;
    if (kind == AssetKind::Template) {
        std::string reason;
        objectTemplate =
            ObjectTemplate::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  file_->SourceName() + ":" + path, &reason);
        if (!objectTemplate) {
            SetError(error, reason);
            return nullptr;
        }
    }
    auto asset = std::make_shared<Asset>(path, kind, std::move(bytes), std::move(objectTemplate));
    // Drops entries whose assets are gone, so the list does not keep growing over the bundle's
    // life.
    std::erase_if(loaded_, [](const std::weak_ptr<Asset>& weak) { return weak.expired(); });
    loaded_.push_back(asset);
    return asset;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view pathOrName, AssetKind kind,
                                              std::string* error) {
    if (!file_) {
        SetError(error, "bundle " + name_ + " was unloaded");
        return nullptr;
    }
    const std::optional<size_t> entry = file_->FindByName(pathOrName);
    if (!entry) {
        SetError(error, file_->SourceName() + ": bundle " + name_ + " holds no " + std::string(pathOrName));
        return nullptr;
    }
    const AssetKind stored = file_->EntryAt(*entry).kind;
    // Checked before Make, so a mismatch costs no read or parse.
    if (kind != AssetKind::Any && stored != kind) {
        SetError(error, file_->SourceName() + ": " + std::string(file_->PathAt(*entry)) + " is a " +
                            AssetKindName(stored) + " asset, not a " + AssetKindName(kind) + " asset");
        return nullptr;
    }
    return Make(*entry, error);
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(std::string_view path, AssetKind kind,
                                                               std::string* error) {
    std::vector<std::shared_ptr<Asset>> assets;
    if (!file_) {
        SetError(error, "bundle " + name_ + " was unloaded");
        return assets;
    }
    std::pair<size_t, size_t> range;
    // An exact hit at entry 4 becomes the half-open range 4 to 5, one turn of the loop.
    if (const std::optional<size_t> exact = file_->Find(path)) {
        range = {*exact, *exact + 1};
    } else {
        // An empty path selects nothing rather than the whole bundle, and ends in the error below.
        range = path.empty() ? std::pair<size_t, size_t>{0, 0} : file_->RangeUnder(path);
    }
    for (size_t i = range.first; i < range.second; ++i) {
        if (kind != AssetKind::Any && file_->EntryAt(i).kind != kind) {
            continue;
        }
        std::shared_ptr<Asset> asset = Make(i, error);
        if (!asset) {
            // One failure discards the assets made so far, and the early return keeps Make's
            // reason in the error.
            return {};
        }
        assets.push_back(std::move(asset));
    }
    if (assets.empty()) {
        SetError(error, file_->SourceName() + ": bundle " + name_ + " holds no " + AssetKindName(kind) +
                            " asset at " + std::string(path));
    }
    return assets;
}

std::optional<ObjectTemplate> AssetBundle::LoadTemplate(std::string_view pathOrName, std::string* error) {
    const std::shared_ptr<Asset> asset = LoadAsset(pathOrName, AssetKind::Template, error);
    if (!asset) {
        return std::nullopt;
    }
    // Make refuses a template that does not parse, so the pointer is set; the copy outlives the
    // asset, which is released on return.
    return *asset->Template();
}

std::optional<std::vector<uint8_t>> AssetBundle::ReadBytes(std::string_view path) const {
    if (!file_) {
        return std::nullopt;
    }
    const std::optional<size_t> entry = file_->Find(path);
    if (!entry) {
        return std::nullopt;
    }
    try {
        return file_->Read(*entry);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    file_.reset();
    if (unloadAllLoadedObjects) {
        for (const std::weak_ptr<Asset>& weak : loaded_) {
            if (const std::shared_ptr<Asset> asset = weak.lock()) {
                asset->Unload();
            }
        }
    }
    // After Unload(false) the list is empty, so a later Unload(true) no longer reaches those
    // assets.
    loaded_.clear();
}

}  // namespace Platform::Bundles
