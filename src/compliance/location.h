// The player's location: initialised by the boot; its fields, the GPS routine and the reverse-geocoding
// lookup follow with the location module.
#pragma once

namespace Framework {

class Location {
  public:
    static void Initialize();
    // How often each operation was called in this process (for the boot's tests).
    static int CallCount();
    static void ResetForTests();
};

}  // namespace Framework
