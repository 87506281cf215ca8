/*
 * Counts the start-up calls of cloud push in a process-wide counter and writes each to the service
 * log.
 */
#include "services/push_firebase.h"

#include "platform/sdk/service_log.h"

namespace Framework {
namespace {
int g_calls = 0;
}

void PushFirebase::Initialize() {
    ++g_calls;
    Platform::ServiceLog::Write("PushFirebase", "Initialize");
}

int PushFirebase::CallCount() {
    return g_calls;
}

void PushFirebase::ResetForTests() {
    g_calls = 0;
}

}  // namespace Framework
