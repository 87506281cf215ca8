// Screenshots asked for by scripts ("Engine.ScreenCapture"): the frame is written as a PNG file at its
// end. Downloaded scripts may write only inside the persistent data directory: the name is relative to
// it, and a name that is absolute or steps out of it ("..") is refused with a log line. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform {
class TypeInfo;
}

namespace Platform::Display {

class ScreenCapture {
  public:
    ScreenCapture() = delete;

    // False (with a log line) when the name is refused or no display draws frames.
    static bool CaptureScreenshot(std::string_view filename);
    // The file a name stands for, or nothing when it is refused.
    static std::optional<std::string> Resolve(std::string_view filename);
};

const TypeInfo& DescribeType(std::type_identity<ScreenCapture>);

}  // namespace Platform::Display
