/*
 * Builds the shared paths by appending fixed names to the engine's persistent data directory, and
 * returns the platform name as a constant.
 */
#include "boot/define.h"

#include "platform/engine/application.h"

namespace Framework {

const std::string& Define::PlatformName() {
    static const std::string name = "Android";
    return name;
}

std::string Define::BundlesPath() {
    return Platform::Application::PersistentDataPath() + "/Bundles";
}

std::string Define::ResVersionFilePath() {
    return Platform::Application::PersistentDataPath() + "/" + VersionFileName;
}

}  // namespace Framework
