/*
 * Keeps a process-wide started flag for customer service and records its start and each opened
 * conversation in the service log.
 */
#include "services/custom_service.h"

#include <nlohmann/json.hpp>

#include "platform/sdk/service_log.h"

namespace Framework {
namespace {
bool g_initialized = false;
}

void CustomService::Initialize() {
    g_initialized = true;
    Platform::ServiceLog::Write("CustomService", "Initialize");
}

bool CustomService::IsInitialized() {
    return g_initialized;
}

// The custom data goes into the log entry as a nested value under "customData", not spread among
// the entry's own fields.
void CustomService::ShowConversation(const std::map<std::string, std::string>& customData) {
    Platform::ServiceLog::Write("CustomService", "ShowConversation", {{"customData", customData}});
}

void CustomService::ResetForTests() {
    g_initialized = false;
}

}  // namespace Framework
