// Version discovery: races the version record "version.json" over every configured CDN root, keeps the
// first valid answer's root, copies the caller's location from its headers and parses the record.
// Main thread only; the race is a routine polled once per frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/http/http_operation.h"
#include "update/update_context.h"

namespace Framework {

class VersionLoader {
  public:
    VersionLoader() = delete;

    static constexpr const char* RootsSetting = "cdn_roots";
    // "true" lets plain http roots outside loopback through, with a warning at every start: the versionlist
    // and the digests that guard every script would travel unauthenticated.
    static constexpr const char* AllowInsecureRootsSetting = "allow_insecure_cdn";
    static constexpr const char* PlatformFolder = "Android";
    static constexpr double TIMEOUT_SECONDS = 10;

    // The deployment's CDN roots without trailing "/", empty entries dropped; a root that is neither https
    // nor loopback is refused with an error line unless the deployment allows insecure roots.
    static std::vector<std::string> Roots();
    // UTC milliseconds since the epoch, from the engine clock.
    static int64_t Now();
    static std::string VersionUrl(const std::string& root, int64_t now);

    // The first root to answer with a valid record wins; an answer that is not one counts as a failure. Ends
    // with the context holding the record when a root won; a failed race leaves
    // the context, the resource URL and the location fields as they were. The time-out counts on the
    // engine's real-time clock.
    static Platform::Routine RaceVersions(UpdateContext& context);
    static void FillGeoHeaders(const Platform::HttpOperation& response);
    static void ApplyVersionInfo(UpdateContext& context, const std::string& text);
};

}  // namespace Framework
