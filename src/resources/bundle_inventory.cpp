/*
 * Turns the text of a versionlist into a name-to-size inventory and keeps one such inventory for
 * the app package in a function-local static. Package fills that slot on its first call and
 * returns the same object from then on, until ResetPackage empties it. A failed read fills the
 * slot too, with an empty inventory, so the file is not looked for again on each query.
 */
#include "resources/bundle_inventory.h"
#include "base/ascii.h"

#include <algorithm>
#include <string>

#include "base/composite_format.h"
#include "boot/version_manager.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/version_list.h"
#include "platform/engine/debug.h"
#include "services/cross_platform.h"
#include "util/logger.h"

namespace Framework {

using Platform::Bundles::BundleNames;
using Platform::Bundles::VersionList;

std::optional<BundleInventory> BundleInventory::Parse(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    Platform::Bundles::VersionListError error;
    const std::optional<VersionList> list = VersionList::Parse(text, &error);
    if (!list) {
        if (error.reason != Platform::Bundles::VersionListRefusal::NoFile) {
            Logger::LogError("BundleInventory: versionlist refused - " + error.message);
        }
        return std::nullopt;
    }
    BundleInventory inventory;
    inventory.ManifestFile = list->manifestFile;
    inventory.ManifestSize = list->manifestSize;
    // The manifest file counts as well: a manifest of 10 bytes with bundles of 20 and 30 gives 60.
    inventory.TotalBytes = list->manifestSize;
    for (const auto& entry : list->files) {
        // Names that differ only in case share one entry, which keeps the first spelling and takes
        // the last size.
        inventory.Bundles.insert_or_assign(entry.name, entry.size);
        inventory.TotalBytes += entry.size;
    }
    return inventory;
}

bool BundleInventory::Contains(std::string_view file) const {
    return Bundles.find(file) != Bundles.end() || Ascii::EqualsIgnoringCase(file, ManifestFile);
}

std::optional<BundleInventory>& BundleInventory::PackageSlot() {
    static std::optional<BundleInventory> package;
    return package;
}

const BundleInventory& BundleInventory::Package() {
    std::optional<BundleInventory>& slot = PackageSlot();
    if (slot) {
        return *slot;
    }
    const std::string path =
        CompositeFormat("{0}/versionlist_{1}.txt", "Bundles", VersionManager::PackageResVersion());
    const std::optional<std::string> text = CrossPlatform::ReadFile(path);
    std::optional<BundleInventory> parsed = text ? Parse(*text) : std::nullopt;
    if (!parsed) {
        Platform::Debug::LogWarning("BundleInventory: 包内清单缺失（" + path + "），退单文件探测兜底");
        slot = BundleInventory{};
        return *slot;
    }
    parsed->IsLoaded = true;
    slot = std::move(parsed);
    return *slot;
}

void BundleInventory::ResetPackage() {
    // References handed out by Package point into this slot and must not be used after the reset.
    PackageSlot().reset();
}

}  // namespace Framework
