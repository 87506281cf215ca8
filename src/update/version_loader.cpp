/*
 * Asks the accepted CDN roots for their version record at the same time and settles on the first
 * one whose answer parses as valid. RaceVersions starts one request per root, polls them once a
 * frame, then stores the winner's root in the context and the resource URL before it applies the
 * answer's headers and text. The results live in the UpdateContext and in the static fields of
 * URLSetting and Location, and a race without a winner returns before it touches them.
 */
#include "update/version_loader.h"

#include <memory>
#include <optional>

#include "base/composite_format.h"
#include "boot/url_setting.h"
#include "boot/version_info.h"
#include "compliance/location.h"
#include "network/game_certificate_handler.h"
#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"
#include "platform/engine/time.h"
#include "platform/http/http_client.h"
#include "platform/http/url_transport.h"
#include "services/report_center.h"

namespace Framework {
namespace {

// One root's entry in the race. finished is set once its answer was judged or the time-out struck,
// so an entry is counted once and its text is parsed at most once during the race.
struct Contender {
    std::string root;
    std::shared_ptr<Platform::HttpOperation> request;
    bool finished = false;
};

// Only a header that the CDN sent overwrites its field: a CDN (or a root) that sends none must not blank a
// region found earlier, by the GPS lookup or another answer.
void CopyHeader(const Platform::HttpOperation& response, const char* name,
                void (*set)(std::optional<std::string>)) {
    if (std::optional<std::string> value = response.GetResponseHeader(name)) {
        set(std::move(*value));
    }
}

// A root whose answer is no usable record must not win over one that serves a valid record.
std::optional<VersionInfo> ParseRecord(const std::string& text) {
    std::optional<VersionInfo> parsed;
    // An exception from malformed text is caught here, so one bad answer costs only its own root
    // and the race goes on with the others.
    try {
        parsed = VersionInfo::FromJson(text);
    } catch (const std::exception& e) {
        Platform::Debug::LogWarning(std::string("LoadVersions: version.json parse threw ") + e.what());
    }
    if (!parsed || !parsed->IsValid()) {
        Platform::Debug::LogError("LoadVersions: invalid version.json");
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::vector<std::string> VersionLoader::Roots() {
    // Only the exact text "true" switches this on; an unset value or any other spelling keeps
    // plain http roots out.
    const bool allowInsecure = Platform::DeploySettings::GetOr(AllowInsecureRootsSetting, "") == "true";
    std::vector<std::string> roots;
    for (std::string root : Platform::DeploySettings::GetList(RootsSetting)) {
        // VersionUrl adds its own slash after the root, so "host/a//" is cut to "host/a". An entry
        // made of slashes alone ends up empty and is dropped below.
        while (!root.empty() && root.back() == '/') {
            root.pop_back();
        }
        if (root.empty()) {
            continue;
        }
        if (!Platform::UrlTransport::IsProtected(root)) {
            if (!allowInsecure) {
                Platform::Debug::LogError("LoadVersions: CDN root " + root +
                                          " refused: neither https nor loopback (the deployment setting " +
                                          AllowInsecureRootsSetting + " allows it)");
                continue;
            }
            Platform::Debug::LogWarning("LoadVersions: WARNING: CDN root " + root +
                                        " is plain http: scripts and their digests arrive unauthenticated");
        }
        roots.push_back(std::move(root));
    }
    return roots;
}

int64_t VersionLoader::Now() {
    return Platform::Time::UtcNowMilliseconds();
}

// The time in the query makes the address differ between requests, so a cache keyed on the full
// URL does not answer with an old record. Root "R" and time 5 give "R/Android/version.json?t=5".
std::string VersionLoader::VersionUrl(const std::string& root, int64_t now) {
    return CompositeFormat("{0}/{1}/version.json?t={2}", root, PlatformFolder, std::to_string(now));
}

Platform::Routine VersionLoader::RaceVersions(UpdateContext& context) {
    std::vector<Contender> contenders;
    const std::vector<std::string> roots = Roots();
    if (roots.empty()) {
        Platform::Debug::LogError(std::string("LoadVersions: no CDN roots configured (") + RootsSetting +
                                  ")");
    }
    for (const std::string& root : roots) {
        Platform::HttpRequest request;
        request.url = VersionUrl(root, Now());
        request.timeoutSeconds = TIMEOUT_SECONDS;
        request.certificateHandler = std::make_shared<Network::GameCertificateHandler>();
        // Each request is sent before the first wait, so a slow root does not hold up the others.
        contenders.push_back({root, Platform::HttpClient::Send(std::move(request))});
    }
    const double startedAt = Platform::Time::RealtimeSinceStartup();
    std::optional<size_t> winner;
    size_t finishedCount = 0;
    // At least one frame passes even without roots, so that a failing race never loops back to the
    // network check inside the same frame.
    do {
        co_await Platform::NextFrame{};
        // Once this is true, each entry still open is closed in the same pass, so the loop ends
        // even if a request never reports that it is done.
        const bool timedOut = Platform::Time::RealtimeSinceStartup() - startedAt >= TIMEOUT_SECONDS;
        for (size_t i = 0; i < contenders.size(); ++i) {
            Contender& contender = contenders[i];
            if (contender.finished) {
                continue;
            }
            if (!contender.request->IsDone() && !timedOut) {
                continue;
            }
            contender.finished = true;
            ++finishedCount;
            // Entries are visited in the order of the roots, so of two good answers found in one
            // frame the earlier root wins. IsDone is asked again because the time-out also brings
            // unfinished requests to this point.
            if (!winner && contender.request->IsDone() && contender.request->Succeeded() &&
                ParseRecord(contender.request->Text())) {
                winner = i;
            }
        }
    } while (!winner && finishedCount < contenders.size());

    // This pointer keeps the winning operation alive when the contenders are cleared, since its
    // text and headers are read further down; the root is copied out for the same reason.
    std::shared_ptr<Platform::HttpOperation> response = winner ? contenders[*winner].request : nullptr;
    // Dropping the handles cancels whatever still runs.
    const std::string winnerRoot = winner ? contenders[*winner].root : std::string();
    contenders.clear();
    if (!response) {
        ReportCenter::Report("af_SERVER_RESOURCE_URL_FAIL");
        Platform::Debug::LogWarning("LoadVersions: all CDN race failed");
        co_return;
    }
    // The context's root has no slash at the end while the resource URL has one: root "R" gives
    // "R/Android" and "R/Android/".
    context.CdnRoot = winnerRoot + "/" + PlatformFolder;
    URLSetting::SetSERVER_RESOURCE_URL(context.CdnRoot + "/");
    ReportCenter::Report("af_SERVER_RESOURCE_URL", {{"value", URLSetting::SERVER_RESOURCE_URL()}});
    const std::string text = response->Text();
    // The headers are copied first, so the location fields they bring are in place when the region
    // lookup is called.
    FillGeoHeaders(*response);
    Location::TryFillRegionCodeFromBigDataCloud(false);
    response.reset();
    ApplyVersionInfo(context, text);
}

void VersionLoader::FillGeoHeaders(const Platform::HttpOperation& response) {
    CopyHeader(response, "src_city", &Location::SetSrcCity);
    CopyHeader(response, "src_country", &Location::SetSrcCountryCode);
    CopyHeader(response, "src_region", &Location::SetSrcRegion);
    CopyHeader(response, "src_region_code", &Location::SetSrcRegionCode);
    CopyHeader(response, "src_ip", &Location::SetSrcIp);
    CopyHeader(response, "src_lat", &Location::SetSrcLat);
    CopyHeader(response, "src_lon", &Location::SetSrcLon);
    CopyHeader(response, "src_postal_code", &Location::SetSrcPostalCode);
}

// Parses the text again, because the race kept only the fact that it was valid. Text that is no
// valid record leaves ServerVersionInfo as it was. The report quotes the resource URL, so that
// must be set before this call.
void VersionLoader::ApplyVersionInfo(UpdateContext& context, const std::string& text) {
    ReportCenter::Report2Bi("cdn", URLSetting::SERVER_RESOURCE_URL() + "===" + text);
    std::optional<VersionInfo> parsed = ParseRecord(text);
    if (parsed) {
        context.ServerVersionInfo = std::move(parsed);
    }
}

}  // namespace Framework
