/*
 * Builds a real one-bundle release through the release test support and hands back just its
 * manifest's name and bytes.
 */
#include "small_manifest.h"

#include "resources/release_support.h"

namespace UpdateTests {

SmallManifest MakeSmallManifest() {
    const ResTest::Release release =
        ResTest::BuildRelease({{"tiny.u", {{"Assets/Tiny.txt", "tiny"}}, {}, 0}});
    const auto& bytes = release.files.at(release.manifestFile);
    return {release.manifestFile, std::string(bytes.begin(), bytes.end())};
}

}  // namespace UpdateTests
