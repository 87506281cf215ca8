// Reads the "animations" of a skeleton's JSON asset into RigAnimations, for RigDataReader (whose header
// describes the form and what is refused or left out).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/skeleton/rig_data.h"

namespace Platform::Rigs {

class RigAnimationReader {
  public:
    RigAnimationReader() = delete;

    // `parts` holds the bones, slots and events already read. Throws RigJson::Error.
    static std::vector<RigAnimation> ReadAll(const nlohmann::json& root, const RigData::Parts& parts,
                                             const std::string& assetName);
};

}  // namespace Platform::Rigs
