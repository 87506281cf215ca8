/*
 * Counts the requests for the notification permission in a process-wide counter and writes each
 * request to the service log.
 */
#include "services/push_notification_manager.h"

#include "platform/sdk/service_log.h"

namespace Framework {
namespace {
int g_calls = 0;
}

void PushNotificationManager::TryRequestPermission() {
    ++g_calls;
    Platform::ServiceLog::Write("PushNotificationManager", "TryRequestPermission");
}

int PushNotificationManager::CallCount() {
    return g_calls;
}

void PushNotificationManager::ResetForTests() {
    g_calls = 0;
}

}  // namespace Framework
