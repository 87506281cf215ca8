// Files of the persistent data directory that hold the player's data (stored settings, the service log) are
// readable by the user only: created 0600, and tightened to 0600 when an older build left them wider.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

class PrivateFile {
  public:
    PrivateFile() = delete;

    // Creates the file when it is missing; false (with errno set) when it can be neither created nor
    // tightened.
    static bool Prepare(const std::string& path);
    // Appends `text` to the file, creating it 0600; false when the write did not complete.
    static bool Append(const std::string& path, std::string_view text);
};

}  // namespace Platform
