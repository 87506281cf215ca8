// The sample's scenes as the test program of a lower layer can load them: components whose types belong
// to higher layers (not registered in this program) are left out, and a small plain sprite is registered
// for each picture the scene names, since the pictures' bundles are not there. What stays is the scene as
// the real program builds it.
#pragma once

#include <filesystem>
#include <string>

namespace TestSupport {

// The scene file's text without the components this program cannot make; registers the stand-in
// pictures with the running engine.
std::string LoadableScene(const std::filesystem::path& scene);
// Registers that text under the scene's name with the running engine.
void RegisterLoadableScene(const std::string& name, const std::filesystem::path& scene);

}  // namespace TestSupport
