/*
 * Creates the data and package folders in the temporary directory first, then builds the engine on
 * those paths and the manual clock.
 */
#include "support/engine_fixture.h"

namespace TestSupport {

EngineTest::EngineTest() {
    std::filesystem::create_directories(dir / "data");
    std::filesystem::create_directories(dir / "package");
    Platform::EngineOptions options;
    options.clock = clock;
    options.persistentDataPath = (dir / "data").string();
    options.packagePath = (dir / "package").string();
    engine = std::make_unique<Platform::Engine>(options);
}

}  // namespace TestSupport
