// The manifest of one resource version: every bundle (name, file, hash, size, dependencies) and every
// asset (path, bundle). It travels as the asset "Assets/<entry name>.asset" of the bundle file
// "main_<hash>.json", as JSON:
//     {"format":1,
//      "bundles":[{"name":"lua_core.u","file":"<md5>.u","hash":"<md5>","size":123,"dependencies":[2]}],
//      "assets":[{"path":"Assets/Lua/Common/Main.lua.bytes","bundle":0}]}
// Dependencies and an asset's bundle are indices into "bundles". Reading refuses the whole document
// when any name could leave a directory or any index is out of range: it comes from outside.
// Immutable after creation, so it is shared freely (also across threads).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform::Bundles {

struct ManifestBundle {
    std::string name;  // what the game calls the bundle ("lua_core.u")
    std::string file;  // its CDN and on-disk file name ("<md5>.u")
    std::string hash;  // lower-case hexadecimal MD5 of the file; empty when not checked
    int64_t size = 0;  // the file's length in bytes
    std::vector<int> dependencies;
};

struct ManifestAsset {
    std::string path;  // "Assets/..."
    int bundle = 0;
};

class Manifest {
    struct Key {
        explicit Key() = default;
    };

  public:
    static constexpr int FORMAT = 1;

    // Null, with the reason (naming `source`) in `error`, for anything malformed.
    static std::shared_ptr<const Manifest> Parse(std::string_view json, const std::string& source,
                                                 std::string* error);
    // The same checks, for a manifest assembled in memory (the content pipeline).
    static std::shared_ptr<const Manifest> Create(std::vector<ManifestBundle> bundles,
                                                  std::vector<ManifestAsset> assets, std::string* error);

    // Deterministic text: the same manifest always gives the same bytes.
    std::string ToJson() const;

    const std::vector<ManifestBundle>& Bundles() const { return bundles_; }
    const std::vector<ManifestAsset>& Assets() const { return assets_; }

    // Exact matches; callers that ignore letter case walk Bundles() and Assets() themselves.
    const ManifestBundle* FindBundle(std::string_view name) const;
    const ManifestAsset* FindAsset(std::string_view path) const;
    // Assets whose paths lie below `directory` (with or without a trailing "/"), in path order.
    std::vector<const ManifestAsset*> FindAssetsUnder(std::string_view directory) const;

    const ManifestBundle& BundleOf(const ManifestAsset& asset) const { return bundles_[asset.bundle]; }
    std::vector<const ManifestBundle*> DependenciesOf(const ManifestBundle& bundle) const;

    explicit Manifest(Key) {}
    Manifest(const Manifest&) = delete;
    Manifest& operator=(const Manifest&) = delete;

  private:
    bool Index(std::string* error);

    std::vector<ManifestBundle> bundles_;
    std::vector<ManifestAsset> assets_;
    // Views into the vectors above, which never change after Index.
    std::unordered_map<std::string_view, size_t> bundleByName_;
    std::unordered_map<std::string_view, size_t> assetByPath_;
    std::vector<size_t> assetsInPathOrder_;
};

}  // namespace Platform::Bundles
