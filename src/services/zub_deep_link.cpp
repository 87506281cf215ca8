/*
 * Counts the start-up calls of deep linking in a process-wide counter and writes each to the
 * service log.
 */
#include "services/zub_deep_link.h"

#include "platform/sdk/service_log.h"

namespace Framework {
namespace {
int g_calls = 0;
}

void ZubDeepLink::Initialize() {
    ++g_calls;
    Platform::ServiceLog::Write("ZubDeepLink", "Initialize");
}

int ZubDeepLink::CallCount() {
    return g_calls;
}

void ZubDeepLink::ResetForTests() {
    g_calls = 0;
}

}  // namespace Framework
