// The device's side of notifications: its system level (the setting "android_sdk_level", default 33),
// the notification permission of newer levels and the app's switch in the system settings of older ones.
// The permission is kept in "<data>/notification_permission.json" as the system keeps it; what the player
// answers when asked is the setting "notification_permission_answer" ("grant", the default, or "deny").
// The system switch is the setting "notifications_enabled" (default true). Main thread only.
#pragma once

namespace Platform {

class NotificationPermission {
  public:
    NotificationPermission() = delete;

    static constexpr const char* Permission = "android.permission.POST_NOTIFICATIONS";

    static int SdkLevel();
    static bool IsGranted();
    // Shows the system's question; the answer is recorded at once and not reported to the caller.
    static void Request();
    static bool SystemSwitchEnabled();
    // Whether a notification due now would be shown.
    static bool CanShow();
    static void OpenSettings();

    static void ResetForTests();
};

}  // namespace Platform
