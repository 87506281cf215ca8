// Stand-ins for the pictures a scene file names: tests that load a real scene (the sample's boot screen)
// without its bundles register a small plain sprite under each sprite name, so that the scene loads as
// cleanly as it does with its bundles.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

// The sprite names of `scene` (a scene file), each registered with the running engine's assets.
std::vector<std::string> RegisterScenePictures(const std::filesystem::path& scene);

}  // namespace TestSupport
