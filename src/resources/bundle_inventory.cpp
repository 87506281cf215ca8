#include "resources/bundle_inventory.h"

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

namespace {

// ASCII only, as file names are matched; bytes compare unsigned, as std::string orders them.
unsigned char LowerByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

// Runs once per map step of every lookup, so it compares in place rather than building lower-case copies.
bool BundleInventory::IgnoreCase::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return LowerByte(x) < LowerByte(y); });
}

std::optional<BundleInventory> BundleInventory::Parse(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::string error;
    const std::optional<VersionList> list = VersionList::Parse(text, &error);
    if (!list) {
        // An empty list is an ordinary answer; a hostile one deserves a line in the log.
        if (error.find("names no file") == std::string::npos) {
            Logger::LogError("BundleInventory: versionlist refused - " + error);
        }
        return std::nullopt;
    }
    BundleInventory inventory;
    inventory.ManifestFile = list->manifestFile;
    inventory.ManifestSize = list->manifestSize;
    inventory.TotalBytes = list->manifestSize;
    for (const auto& entry : list->files) {
        inventory.Bundles.insert_or_assign(entry.name, entry.size);
        inventory.TotalBytes += entry.size;
    }
    return inventory;
}

bool BundleInventory::Contains(std::string_view file) const {
    return Bundles.find(file) != Bundles.end() || BundleNames::EqualsIgnoringCase(file, ManifestFile);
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
    PackageSlot().reset();
}

}  // namespace Framework
