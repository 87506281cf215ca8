/*
 * Works out the names tied to a registry entry and loads its manifest. LoadManifest opens the
 * local file as a source, finds where the bundle data begins, reads the asset whose path follows
 * from the entry's name and passes the bytes to Manifest::Parse. Failures, whether returned or
 * thrown as a std::exception, come back as false plus a reason.
 */
#include "platform/bundles/manifest_version.h"
#include "base/ascii.h"

#include "platform/bundles/bundle_file.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/bundle_offset_finder.h"
#include "platform/bundles/file_bundle_source.h"

namespace Platform::Bundles {

// Only the name is lower-cased; the hash keeps its letter case.
std::string ManifestVersion::FileNameFor(std::string_view name, std::string_view hash) {
    return Ascii::ToLower(name) + "_" + std::string(hash) + ".json";
}

// Unlike the file name, this keeps the name's case: "Main" gives "Assets/Main.asset".
std::string ManifestVersion::ManifestAssetPath() const {
    return "Assets/" + name + ".asset";
}

bool ManifestVersion::LoadManifest(const std::string& localPath, std::string* error) {
    const auto fail = [error](std::string reason) {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return false;
    };
    try {
        const std::shared_ptr<FileBundleSource> source = FileBundleSource::Open(localPath);
        const BundleFile bundle = BundleFile::Open(source, BundleOffsetFinder::Find(*source, ""));
        const std::string assetPath = ManifestAssetPath();
        const std::optional<size_t> entry = bundle.Find(assetPath);
        if (!entry) {
            return fail(localPath + ": holds no " + assetPath);
        }
        const std::vector<uint8_t> bytes = bundle.Read(*entry);
        std::string reason;
        std::shared_ptr<const Manifest> loaded = Manifest::Parse(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), localPath, &reason);
        if (!loaded) {
            return fail(reason);
        }
        // Assigned only after parsing succeeded, so a failed reload keeps the earlier manifest.
        manifest = std::move(loaded);
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace Platform::Bundles
