// The versions registry: the manifest entries a device has installed, saved as "versions.json" in the
// download directory in the form
//     {"versions":[{"name":"Main","hash":"<manifest hash>","size":<bytes>}]}
// (the manifest's file name follows from name and hash, so it is not stored). Asset and bundle lookups go
// through the manifests loaded into its entries, first entry first. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/manifest.h"
#include "platform/bundles/manifest_version.h"

namespace Platform::Bundles {

// A bundle found through the registry; keeps its manifest alive.
struct BundleRef {
    std::shared_ptr<const Manifest> manifest;
    const ManifestBundle* bundle = nullptr;
    explicit operator bool() const { return bundle != nullptr; }
};

// An asset found through the registry, with the bundle that holds it.
struct AssetRef {
    std::shared_ptr<const Manifest> manifest;
    const ManifestAsset* asset = nullptr;
    explicit operator bool() const { return asset != nullptr; }
    BundleRef Bundle() const { return {manifest, asset ? &manifest->BundleOf(*asset) : nullptr}; }
};

// Why a registry could not be read: a missing file is a fresh device; the others are a damaged or hostile
// file.
enum class RegistryLoadFailure { NotFound, Unreadable, Malformed };

struct RegistryLoadError {
    RegistryLoadFailure reason = RegistryLoadFailure::NotFound;
    std::string message;
};

class VersionsRegistry {
  public:
    static constexpr const char* FILE_NAME = "versions.json";

    static std::shared_ptr<VersionsRegistry> CreateEmpty() { return std::make_shared<VersionsRegistry>(); }
    // Null, with the reason in `error`, when the file is missing (message "<path>: not found"), unreadable or
    // malformed. An entry whose name or hash would give a manifest file name that is not a plain file name
    // makes the whole file malformed.
    static std::shared_ptr<VersionsRegistry> Load(const std::string& path,
                                                  RegistryLoadError* error = nullptr);
    static std::shared_ptr<VersionsRegistry> Parse(std::string_view json, const std::string& source,
                                                   RegistryLoadError* error = nullptr);
    // Written beside the target and renamed over it, so a reader never sees half a file. False, with the
    // reason in `error`, when it cannot be written; the old file then stays.
    bool Save(const std::string& path, std::string* error = nullptr) const;
    std::string ToJson() const;

    // Replaces the entry of the same name, or adds it at the end.
    void Set(ManifestVersion entry);
    const ManifestVersion* Find(std::string_view name) const;
    const std::vector<ManifestVersion>& Entries() const { return entries_; }

    BundleRef FindBundle(std::string_view bundleName) const;
    AssetRef FindAsset(std::string_view path) const;
    std::vector<AssetRef> FindAssetsUnder(std::string_view directory) const;
    // An asset of that path, or a directory that holds assets.
    bool ContainsAsset(std::string_view path) const;

  private:
    std::vector<ManifestVersion> entries_;
};

}  // namespace Platform::Bundles
