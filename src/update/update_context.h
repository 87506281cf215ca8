// What the update states of one run share: the installed and target versions, the chosen CDN base, the
// manifest of a finished download and the reason a download failed. A fresh one is made at each start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "boot/version_info.h"

namespace Framework {

class UpdateContext {
  public:
    static constexpr const char* DefaultErrorReasonKey = "update_error_download";

    int LocalResVersion = 0;
    // Empty until a version record was fetched and found valid.
    std::optional<VersionInfo> ServerVersionInfo;
    // Empty until "CompareVersion" chose a node (and when it sent the player to the store).
    std::optional<VersionNode> TargetNode;
    // The platform's CDN base, without a trailing "/".
    std::string CdnRoot;
    std::string TargetManifestFile;
    int64_t TargetManifestSize = 0;
    std::string ErrorReasonKey = DefaultErrorReasonKey;
    // Set when "ResUpdate" moved on without fetching anything although the target is newer (no download
    // engine installed): the installed version must then stay what it is, or the missing files would
    // never be fetched later.
    bool ResourcesNotInstalled = false;
    // The game start found the installed resources damaged once in this run and sent it back to the update;
    // a second time is an error the player sees.
    bool RepairTried = false;

    int TargetResVersion() const { return TargetNode ? TargetNode->ResVersion : 0; }
};

}  // namespace Framework
