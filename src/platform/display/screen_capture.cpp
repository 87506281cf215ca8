/*
 * Checks a script's file name, turns it into a path under the persistent data directory and passes
 * that to the current display pipeline. DescribeType makes the call available to scripts by name.
 */
#include "platform/display/screen_capture.h"

#include <filesystem>

#include "platform/display/display_pipeline.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"

namespace Platform::Display {

std::optional<std::string> ScreenCapture::Resolve(std::string_view filename) {
    const std::filesystem::path name{std::string(filename)};
    // Without a persistent data directory the name would resolve against the working directory, so
    // it is refused.
    if (filename.empty() || name.is_absolute() || Application::PersistentDataPath().empty()) {
        return std::nullopt;
    }
    for (const std::filesystem::path& part : name) {
        // Whole path components are compared: "a/../b.png" is refused although it would stay
        // inside, while "shot..png" passes.
        if (part == ".." || part == ".") {
            return std::nullopt;
        }
    }
    return (std::filesystem::path(Application::PersistentDataPath()) / name).string();
}

bool ScreenCapture::CaptureScreenshot(std::string_view filename) {
    const std::optional<std::string> path = Resolve(filename);
    if (!path) {
        Debug::LogError("ScreenCapture: refused '" + std::string(filename) +
                        "': a screenshot is named relative to the persistent data directory, inside it");
        return false;
    }
    DisplayPipeline* display = DisplayPipeline::Current();
    if (display == nullptr) {
        Debug::LogError("ScreenCapture: no display draws frames; '" + std::string(filename) +
                        "' is not written");
        return false;
    }
    // Only a request: true means the display has been asked, not that the file has been written.
    display->RequestScreenshot(*path);
    return true;
}

const TypeInfo& DescribeType(std::type_identity<ScreenCapture>) {
    static const TypeInfo type =
        TypeBuilder<ScreenCapture>("Engine.ScreenCapture")
            .StaticClass()
            .StaticMethod("CaptureScreenshot",
                          [](std::string filename) { return ScreenCapture::CaptureScreenshot(filename); })
            .Build();
    return type;
}

}  // namespace Platform::Display
