/*
 * Turns two compile-time macros into paths; the sample folder is a sibling of the tests folder.
 */
#include "support/test_paths.h"

namespace TestSupport {

std::filesystem::path TestSourceDir() {
    return REELSHELL_TEST_SOURCE_DIR;
}

std::filesystem::path TestBuildDir() {
    return REELSHELL_TEST_BUILD_DIR;
}

std::filesystem::path SampleDir() {
    return TestSourceDir().parent_path() / "sample";
}

}  // namespace TestSupport
