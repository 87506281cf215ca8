// A real manifest file as the update downloads it, "main_<md5>.json" holding one tiny bundle's entry, for
// the update tests whose bundles are plain bytes: the update checks the manifest against its name's digest
// and loads it before it records anything.
#pragma once

#include <string>

namespace UpdateTests {

struct SmallManifest {
    std::string name;
    std::string bytes;
};

SmallManifest MakeSmallManifest();

}  // namespace UpdateTests
