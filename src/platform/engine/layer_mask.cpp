/*
 * Translates between layer names, layer numbers and bit masks through one table of names shared by
 * the whole process. The table is filled with the built-in names on first use, and SetLayerName
 * changes its upper entries, so later lookups and masks see the new names. GetMask is built on
 * NameToLayer.
 */
#include "platform/engine/layer_mask.h"

#include <array>

#include "platform/engine/render_layers.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

// Entries below this are refused by SetLayerName, including the unnamed 3, 6 and 7.
constexpr int FIRST_USER_LAYER = 8;

std::array<std::string, RenderLayers::LAYER_COUNT>& Names() {
    static std::array<std::string, RenderLayers::LAYER_COUNT> names = [] {
        std::array<std::string, RenderLayers::LAYER_COUNT> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < RenderLayers::LAYER_COUNT; ++i) {
        // Unnamed layers hold an empty text, so without the empty test an empty name would match
        // layer 3.
        if (!name.empty() && names[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= RenderLayers::LAYER_COUNT) {
        return {};
    }
    return Names()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < FIRST_USER_LAYER || layer >= RenderLayers::LAYER_COUNT) {
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const std::string& name : names) {
        if (const int layer = NameToLayer(name); layer >= 0) {
            // The unsigned 1 lets layer 31 reach the top bit. "Default" and "UI" give 1 | 32 = 33.
            mask |= 1u << layer;
        }
    }
    return static_cast<int>(mask);
}

const TypeInfo& DescribeType(std::type_identity<LayerMask>) {
    using L = LayerMask;
    static const TypeInfo type =
        TypeBuilder<L>("Engine.LayerMask")
            .Struct()
            .Constructor<>()
            .ScriptField("value", &L::value)
            .StaticMethod("NameToLayer", [](std::string name) { return L::NameToLayer(name); })
            .StaticMethod("LayerToName", &L::LayerToName)
            .StaticMethod("GetMask", &L::GetMask)
            .StaticMethod("op_Implicit", [](int value) { return L{value}; })
            .Build();
    return type;
}

}  // namespace Platform
