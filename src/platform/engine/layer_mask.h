// A set of object layers as one bit each ("Engine.LayerMask"), as cameras' culling masks and physics
// queries take them, with the layers' names: the engine's built-in ones ("Default" 0, "TransparentFX" 1,
// "Ignore Raycast" 2, "Water" 4, "UI" 5) and any the game names. Copied by value; names main thread only.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform {

class TypeInfo;

struct LayerMask {
    int value = 0;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for a layer without a name or out of 0..31.
    static std::string LayerToName(int layer);
    // Names a layer (8 to 31; the built-in ones keep theirs); false otherwise.
    static bool SetLayerName(int layer, std::string name);
    // The mask of the named layers; names no layer has are left out.
    static int GetMask(const std::vector<std::string>& names);
};

const TypeInfo& DescribeType(std::type_identity<LayerMask>);

}  // namespace Platform
