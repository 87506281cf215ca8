// Where the tests' own files are: the tests folder of the source tree (golden images, fixtures) and of the
// build tree (what a failing test leaves for a person to look at).
#pragma once

#include <filesystem>

namespace TestSupport {

std::filesystem::path TestSourceDir();
std::filesystem::path TestBuildDir();
// The sample game of the source tree.
std::filesystem::path SampleDir();

}  // namespace TestSupport
