// One entry of the versions registry: which manifest a resource version uses ("Main", its hash and size)
// and, once loaded, the manifest itself. The manifest file of an entry is named by a fixed rule and is a
// bundle whose asset "Assets/<name>.asset" holds the manifest's JSON.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bundles/manifest.h"

namespace Platform::Bundles {

struct ManifestVersion {
    std::string name;
    std::string hash;
    int64_t size = 0;
    // The manifest's file name; empty means "by the rule" (FileName()).
    std::string file;
    // Set by LoadManifest; null until then.
    std::shared_ptr<const Manifest> manifest;

    // Lower-cased name, "_", hash, ".json": ("Main", "ab12") gives "main_ab12.json".
    static std::string FileNameFor(std::string_view name, std::string_view hash);
    std::string FileName() const { return file.empty() ? FileNameFor(name, hash) : file; }
    // "Assets/" + name + ".asset".
    std::string ManifestAssetPath() const;

    // Reads the manifest from the bundle file at `localPath` (its data offset found by the offset finder)
    // and keeps it in `manifest`. False, with the reason naming the file, when the file cannot be opened,
    // lacks the manifest asset or the manifest is malformed; `manifest` is then unchanged.
    bool LoadManifest(const std::string& localPath, std::string* error = nullptr);
};

}  // namespace Platform::Bundles
