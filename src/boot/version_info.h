// The CDN's version record "version.json": the release for the public ("Online") and, optionally, the
// configuration of a build under store review ("Review").
#pragma once

#include <optional>
#include <string>

namespace Framework {

// One release: the app version it belongs to, its resource version and the server code for the game.
class VersionNode {
  public:
    std::string BundleVersion;
    int ResVersion = 0;
    std::string ServerCode;

    bool operator==(const VersionNode&) const = default;
};

// Reading is strict about types and lenient about presence: a missing or null field is empty or 0, a field
// of the wrong type (or a number outside int) makes the whole record unreadable.
class VersionInfo {
  public:
    VersionNode Online;
    std::optional<VersionNode> Review;

    // Throws System::FormatException, with the reason, when the text is not JSON, not an object, or a
    // known field has the wrong type. Unknown fields are ignored.
    static VersionInfo FromJson(const std::string& text);
    std::string ToJson() const;
    // Usable for an update decision: the online release names an app version.
    bool IsValid() const { return !Online.BundleVersion.empty(); }

    bool operator==(const VersionInfo&) const = default;
};

}  // namespace Framework
