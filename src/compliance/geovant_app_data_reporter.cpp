#include "compliance/geovant_app_data_reporter.h"

#include <cctype>
#include <exception>
#include <memory>

#include "compliance/geovant_app_data_body.h"
#include "compliance/geovant_app_data_response.h"
#include "compliance/geovant_callback_receiver.h"
#include "compliance/geovant_config.h"
#include "compliance/geovant_manager.h"
#include "compliance/location.h"
#include "platform/engine/debug.h"
#include "platform/engine/time.h"
#include "platform/http/http_client.h"

namespace Geovant {
namespace {

using Framework::Location;

bool IsPort(std::string_view text) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    int port = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 65535;
}

bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) {
        return false;
    }
    for (char c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

bool IsBracketedIpv6(std::string_view host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') {
        return false;
    }
    for (char c : host.substr(1, host.size() - 2)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
            return false;
        }
    }
    return true;
}

// Waits for a fresh fix as the report allows: at once from the cache, else while GPS acquisition runs,
// polling every half second of real time up to the limit. `fix` stays empty without one.
Platform::Routine AwaitFix(std::optional<Location::GpsFix>& fix) {
    Location::GpsFix reading;
    if (Location::TryGetFreshGpsFix(GeovantConfig::GpsFixCacheMaxAgeSeconds, reading)) {
        fix = reading;
        co_return;
    }
    Location::StartGPSLocation();
    for (double elapsed = 0; elapsed < GeovantConfig::GpsFixTimeoutSeconds;) {
        co_await Platform::WaitForSecondsRealtime{0.5};
        elapsed += 0.5;
        if (Location::TryGetFreshGpsFix(GeovantConfig::GpsFixCacheMaxAgeSeconds, reading)) {
            fix = reading;
            co_return;
        }
        if (!Location::IsGpsAcquiring()) {
            Location::StartGPSLocation();
        }
    }
}

GeovantAppDataBody::Cells CollectCells() {
    IGeovantCore* core = GeovantManager::Core();
    if (core == nullptr) {
        return {};
    }
    std::optional<std::string> json;
    try {
        json = core->CollectRadioCells();
    } catch (const std::exception& e) {
        Platform::Debug::LogWarning(std::string("[Geovant] CollectRadioCells 失败,仅用 GPS: ") + e.what());
        return {};
    }
    GeovantAppDataBody::CellsRead read = GeovantAppDataBody::ReadCells(json);
    if (!read.error.empty()) {
        Platform::Debug::LogWarning("[Geovant] CollectRadioCells 失败,仅用 GPS: " + read.error);
    }
    return std::move(read.cells);
}

// Posts the body and reads the answer; the time-out runs on the engine clock, so it holds whatever the
// transfer does.
Platform::Routine Post(std::string url, std::string body, GeovantAppDataResponse::Outcome& outcome) {
    Platform::HttpRequest description;
    description.method = "POST";
    description.url = std::move(url);
    description.headers.Set("Content-Type", "application/json");
    description.body = std::move(body);
    description.timeoutSeconds = GeovantConfig::AppDataPostTimeoutSeconds;
    description.maxResponseBytes = GeovantAppDataReporter::MAX_RESPONSE_BYTES;
    std::shared_ptr<Platform::HttpOperation> request = Platform::HttpClient::Send(std::move(description));
    const double deadline = Platform::Time::RealtimeSinceStartup() + GeovantConfig::AppDataPostTimeoutSeconds;
    const Platform::WaitUntil finished{[request, deadline] {
        return request->IsDone() || Platform::Time::RealtimeSinceStartup() >= deadline;
    }};
    co_await finished;
    if (!request->IsDone()) {
        request->Cancel();
        outcome = GeovantAppDataResponse::FromFailure("Request timeout", 0, "");
        Platform::Debug::LogWarning("[Geovant] AppData POST 失败: " + outcome.message);
        co_return;
    }
    if (!request->Succeeded()) {
        outcome =
            GeovantAppDataResponse::FromFailure(request->Error(), request->StatusCode(), request->Text());
        Platform::Debug::LogWarning("[Geovant] AppData POST 失败: " + outcome.message);
        co_return;
    }
    outcome = GeovantAppDataResponse::FromAnswer(request->Text());
    if (outcome.status != GeovantStatus::Success) {
        Platform::Debug::LogWarning("[Geovant] AppData POST 业务失败: " + outcome.message);
    }
}

}  // namespace

bool GeovantAppDataReporter::IsHostAndPort(const std::string& domain) {
    std::string_view host = domain;
    const size_t bracket = host.rfind(']');
    const size_t colon = host.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        if (!IsPort(host.substr(colon + 1))) {
            return false;
        }
        host = host.substr(0, colon);
    }
    return IsHostName(host) || IsBracketedIpv6(host);
}

void GeovantAppDataReporter::Submit(const std::optional<std::string>& sessionId,
                                    const std::optional<std::string>& appId,
                                    const std::optional<std::string>& domain) {
    if (!appId || appId->empty() || !domain || domain->empty()) {
        Deliver(sessionId, GeovantStatus::NotInitialized, "ConfigMissing",
                "appId/appDataDomain 未配置(GeovantConfig.lua)");
        return;
    }
    if (!IsHostAndPort(*domain)) {
        Platform::Debug::LogWarning("[Geovant] appDataDomain is not a host name with an optional port");
        Deliver(sessionId, GeovantStatus::NotInitialized, "ConfigInvalid",
                "appDataDomain is not a host name with an optional port");
        return;
    }
    GeovantCallbackReceiver::EnsureExists()->RunRoutine(Report(sessionId, *appId, *domain));
}

Platform::Routine GeovantAppDataReporter::Report(std::optional<std::string> sessionId, std::string appId,
                                                 std::string domain) {
    std::optional<Location::GpsFix> fix;
    if (GeovantManager::GetLocationPermissionState() == 1) {
        // Named: a routine returned by a call is destroyed twice by some compilers when awaited in place.
        Platform::Routine waiting = AwaitFix(fix);
        co_await waiting;
    }
    if (fix && !GeovantAppDataBody::IsUsable(*fix)) {
        fix.reset();
    }
    const GeovantAppDataBody::Cells cells = CollectCells();
    if (!fix && !cells.servingCell) {
        Deliver(sessionId, GeovantStatus::LocationUnavailable, "NoFix",
                "GPS 与 WiFi/基站数据均不可用,未上报 AppData");
        co_return;
    }
    std::string body = GeovantAppDataBody::Build(appId, sessionId, fix, cells);
    Platform::Debug::Log("[Geovant] AppData POST body: " + body);
    GeovantAppDataResponse::Outcome outcome;
    Platform::Routine posting = Post("https://" + domain + Path, std::move(body), outcome);
    co_await posting;
    Deliver(sessionId, outcome.status, std::move(outcome.nativeStatus), std::move(outcome.message));
}

void GeovantAppDataReporter::Deliver(const std::optional<std::string>& sessionId, GeovantStatus status,
                                     std::string nativeStatus, std::string message) {
    auto result = std::make_shared<GeovantResult>();
    result->sessionId = sessionId;
    result->status = status;
    result->nativeStatus = std::move(nativeStatus);
    result->message = std::move(message);
    GeovantManager::OnAppLocationComplete().Invoke(result);
}

}  // namespace Geovant
