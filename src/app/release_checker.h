// Checks a published release the way a client would take it, before the version record is switched to it:
// the version record, each versionlist it names and that list's signature (against the keys the package
// trusts), every listed file's size and MD5, the manifest's references to the listed files, each bundle's
// assets, and that every Lua module compiles. Everything found goes into the report; nothing stops at the
// first fault.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/release_fetcher.h"
#include "app/release_report.h"
#include "platform/bundles/manifest.h"
#include "platform/bundles/trusted_release_keys.h"
#include "platform/bundles/version_list.h"

namespace App {

class ReleaseChecker {
  public:
    static constexpr const char* PlatformFolder = "Android";

    // `cdnRoot` as the deployment's CDN roots are written (the platform folder is added); `trusted` the keys
    // of the package, none without one.
    ReleaseChecker(std::string cdnRoot, Platform::Bundles::TrustedReleaseKeys trusted, bool withPackage,
                   double timeoutSeconds);

    ReleaseReport Run();

  private:
    // The resource versions the record names; empty when it is unusable.
    std::vector<int> CheckRecord();
    void CheckRelease(int resVersion);
    void CheckSignature(const std::string& listName, const std::string& list);
    // The size and MD5 of one listed file; false when it is not the listed file.
    bool CheckFile(const std::string& name, int64_t listedSize, const FetchedFile& fetched);
    // The manifest (the list's first file), or null when it is not usable.
    std::shared_ptr<const Platform::Bundles::Manifest> CheckManifest(
        const Platform::Bundles::VersionList& list);
    void CheckReferences(const Platform::Bundles::VersionList& list,
                         const Platform::Bundles::Manifest& manifest);
    // Every bundle file of the list, and the contents of those the manifest names (`manifest` may be null).
    void CheckListedFiles(const Platform::Bundles::VersionList& list,
                          const Platform::Bundles::Manifest* manifest);
    void CheckBundle(const Platform::Bundles::Manifest& manifest,
                     const Platform::Bundles::ManifestBundle& bundle, const std::string& bytes);

    std::string Url(const std::string& file) const;

    std::string base_;
    Platform::Bundles::TrustedReleaseKeys trusted_;
    bool withPackage_;
    ReleaseFetcher fetcher_;
    ReleaseReport report_;
};

}  // namespace App
