#include "platform/sdk/identity_exchange.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/device/deploy_settings.h"
#include "platform/engine/debug.h"
#include "platform/http/http_client.h"
#include "platform/http/url_transport.h"
#include "platform/json/json_reader.h"

namespace Platform {
namespace {

constexpr double kDefaultTimeoutSeconds = 15;
constexpr double kMinimumTimeoutSeconds = 0.1;
// Identity answers are small; anything larger is not one.
constexpr size_t kMaxAnswerBytes = 256 * 1024;

IdentityAnswer Refused(IdentityFailure failure) {
    IdentityAnswer answer;
    answer.failure = failure;
    return answer;
}

IdentityFailure FailureOf(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None:
            return IdentityFailure::None;
        case HttpFailure::Timeout:
            return IdentityFailure::Timeout;
        case HttpFailure::Protocol:
            return IdentityFailure::Status;
        case HttpFailure::DataProcessing:
            return IdentityFailure::Malformed;
        case HttpFailure::Connection:
        case HttpFailure::Cancelled:
            return IdentityFailure::Connection;
    }
    return IdentityFailure::Connection;
}

}  // namespace

const char* IdentityFailureName(IdentityFailure failure) {
    switch (failure) {
        case IdentityFailure::None:
            return "none";
        case IdentityFailure::NotConfigured:
            return "not configured";
        case IdentityFailure::InsecureEndpoint:
            return "endpoint not https";
        case IdentityFailure::Connection:
            return "connection failed";
        case IdentityFailure::Timeout:
            return "timed out";
        case IdentityFailure::Status:
            return "error status";
        case IdentityFailure::Malformed:
            return "malformed answer";
    }
    return "connection failed";
}

double IdentityExchange::TimeoutSeconds() {
    const auto text = DeploySettings::Get("identity_timeout_seconds");
    if (!text) {
        return kDefaultTimeoutSeconds;
    }
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || *end != '\0' || !(value > 0)) {
        return kDefaultTimeoutSeconds;
    }
    return std::max(value, kMinimumTimeoutSeconds);
}

IdentityAnswer IdentityExchange::Send(const SdkWorker& worker, const std::string& method,
                                      const std::string& url, const std::string& body,
                                      const std::string& bearer) {
    if (url.empty()) {
        Debug::LogWarning(worker.Name() + ": no identity endpoint is configured; nothing sent");
        return Refused(IdentityFailure::NotConfigured);
    }
    if (!UrlTransport::IsProtected(url)) {
        Debug::LogError(worker.Name() + ": the endpoint " + HttpClient::UrlForLog(url) +
                        " is not https:// (plain http:// only to this machine); nothing sent");
        return Refused(IdentityFailure::InsecureEndpoint);
    }
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    request.timeoutSeconds = TimeoutSeconds();
    request.maxResponseBytes = kMaxAnswerBytes;
    request.headers.Set("Accept", "application/json");
    if (!body.empty()) {
        request.headers.Set("Content-Type", "application/json");
    }
    if (!bearer.empty()) {
        request.headers.Set("Authorization", "Bearer " + bearer);
    }
    const HttpResponse response = worker.Exchange(std::move(request));
    IdentityAnswer answer;
    answer.failure = FailureOf(response.failure);
    answer.status = response.statusCode;
    answer.text = response.body;
    const std::optional<nlohmann::json> parsed =
        Json::Parse(response.body, "identity answer", nullptr, 32, kMaxAnswerBytes);
    if (parsed && parsed->is_object()) {
        answer.body = *parsed;
        answer.bodyIsObject = true;
    }
    return answer;
}

IdentityAnswer IdentityExchange::PostJson(const SdkWorker& worker, const std::string& baseUrl,
                                          const std::string& path, const nlohmann::json& body,
                                          const std::string& bearer) {
    std::string url = baseUrl;
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    IdentityAnswer answer = Send(worker, "POST", url.empty() ? url : url + path, body.dump(), bearer);
    if (answer.Ok() && !answer.bodyIsObject) {
        answer.failure = IdentityFailure::Malformed;
    }
    return answer;
}

}  // namespace Platform
