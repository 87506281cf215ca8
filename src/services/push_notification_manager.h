// Push notifications: the boot asks for the notification permission here; scheduling and tokens follow with
// the push-notification facade.
#pragma once

namespace Framework {

class PushNotificationManager {
  public:
    static void TryRequestPermission();
    // How often each operation was called in this process (for the boot's tests).
    static int CallCount();
    static void ResetForTests();
};

}  // namespace Framework
