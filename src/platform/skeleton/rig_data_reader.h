// Reads a skeleton's JSON asset (the form is written in rig_data.h) into the parts of a RigData. A
// document that is not valid JSON, is nested too deeply, lists a bone before its parent, names a bone,
// slot or animation that does not exist where the structure depends on it, or exceeds the limits below is
// refused whole with one message that names the asset and the place. A timeline of an animation that
// names a missing bone or slot, or an event key of an undefined event, is left out with a warning naming
// the asset, and the rest is kept. Safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/skeleton/rig_data.h"

namespace Platform::Rigs {

class RigDataReader {
  public:
    RigDataReader() = delete;

    static constexpr size_t MAX_BYTES = 16u << 20;
    static constexpr size_t MAX_BONES = 1024;
    static constexpr size_t MAX_SLOTS = 1024;
    static constexpr size_t MAX_KEYS = 65536;  // per timeline
    static constexpr int MAX_DEPTH = 16;

    static std::optional<RigData::Parts> Read(std::string_view json, const std::string& name,
                                              std::string* error);
};

}  // namespace Platform::Rigs
