/*
 * Turns the screen's size and density into a scale factor and pushes it to the canvas on the same
 * object. Handle does the work: it asks ComputeScaleFactor, which changes nothing itself, and then
 * sets the canvas's factor and its reference pixels per unit. The scaler's own setters only store
 * values, so a new setting reaches the canvas at the next Handle. Enabling registers the scaler
 * with UiSystem and applies it at once.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_metrics.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace Platform::UI {
namespace {

// The finite test also turns away NaN and infinity, which a division or an extreme setting can
// produce.
bool Usable(float factor) {
    return std::isfinite(factor) && factor > 0;
}

}  // namespace

// The numbers repeat the enum's values in the header, so the two must change together; the same
// holds for the two enums below.
const TypeInfo& DescribeType(std::type_identity<CanvasScaler::ScaleMode>) {
    static const TypeInfo type = DescribeEnum<CanvasScaler::ScaleMode>(
        "Engine.UI.CanvasScaler.ScaleMode",
        {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<CanvasScaler::ScreenMatchMode>) {
    static const TypeInfo type = DescribeEnum<CanvasScaler::ScreenMatchMode>(
        "Engine.UI.CanvasScaler.ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<CanvasScaler::Unit>) {
    static const TypeInfo type = DescribeEnum<CanvasScaler::Unit>(
        "Engine.UI.CanvasScaler.Unit",
        {{"Centimeters", 0}, {"Millimeters", 1}, {"Inches", 2}, {"Points", 3}, {"Picas", 4}});
    return type;
}

const TypeInfo& CanvasScaler::StaticType() {
    using S = CanvasScaler;
    static const TypeInfo type =
        TypeBuilder<S>("Engine.UI.CanvasScaler")
            .Base<UIBehaviour>()
            .Creatable()
            .SerializedProperty("uiScaleMode", &S::UiScaleMode, &S::SetUiScaleMode)
            .SerializedProperty("referencePixelsPerUnit", &S::ReferencePixelsPerUnit,
                                &S::SetReferencePixelsPerUnit)
            .SerializedProperty("scaleFactor", &S::ScaleFactor, &S::SetScaleFactor)
            .SerializedProperty("referenceResolution", &S::ReferenceResolution, &S::SetReferenceResolution)
            .SerializedProperty("screenMatchMode", &S::GetScreenMatchMode, &S::SetScreenMatchMode)
            .SerializedProperty("matchWidthOrHeight", &S::MatchWidthOrHeight, &S::SetMatchWidthOrHeight)
            .SerializedProperty("physicalUnit", &S::PhysicalUnit, &S::SetPhysicalUnit)
            .SerializedProperty("fallbackScreenDPI", &S::FallbackScreenDpi, &S::SetFallbackScreenDpi)
            .SerializedProperty("defaultSpriteDPI", &S::DefaultSpriteDpi, &S::SetDefaultSpriteDpi)
            .Build();
    return type;
}

const TypeInfo& CanvasScaler::GetTypeInfo() const {
    return StaticType();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    // std::clamp would let NaN through, and it would then spoil the weighted factor, so NaN counts
    // as 0, matching the width.
    m_MatchWidthOrHeight = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
}

float CanvasScaler::UnitsPerInch() const {
    switch (m_PhysicalUnit) {
        case Unit::Centimeters:
            return 2.54f;
        case Unit::Millimeters:
            return 25.4f;
        case Unit::Inches:
            return 1;
        case Unit::Points:
            return 72;
        case Unit::Picas:
            return 6;
    }
    // Reached only by a value outside the enum, which is treated as points.
    return 72;
}

std::optional<float> CanvasScaler::ComputeScaleFactor(Vector2 screenSize, float dpi) const {
    float factor = m_ScaleFactor;
    switch (m_UiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            break;
        case ScaleMode::ScaleWithScreenSize: {
            const Vector2 reference = m_ReferenceResolution;
            // Written as negated comparisons so that NaN is refused along with zero and negative
            // sides. Past this point both ratios can be divided and have a logarithm.
            if (!(reference.x > 0) || !(reference.y > 0) || !(screenSize.x > 0) || !(screenSize.y > 0)) {
                return std::nullopt;
            }
            const float byWidth = screenSize.x / reference.x;
            const float byHeight = screenSize.y / reference.y;
            switch (m_ScreenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    // On a logarithmic scale, so that halving one side and doubling the other balance out.
                    const float weighted =
                        std::lerp(std::log2(byWidth), std::log2(byHeight), m_MatchWidthOrHeight);
                    // With a reference of 800x600, a 400x1200 screen gives ratios 0.5 and 2,
                    // logarithms -1 and 1. A match of 0.5 averages them to 0, so the factor is 1,
                    // where a plain average of the ratios would give 1.25.
                    factor = std::exp2(weighted);
                    break;
                }
                case ScreenMatchMode::Expand:
                    // The smaller ratio keeps the canvas at least as large as the reference on
                    // both sides: 1600x600 against 800x600 gives 1, a canvas of 1600x600 units.
                    factor = std::min(byWidth, byHeight);
                    break;
                case ScreenMatchMode::Shrink:
                    // The larger ratio keeps the canvas within the reference on both sides: the
                    // same screen gives 2, a canvas of 800x300 units.
                    factor = std::max(byWidth, byHeight);
                    break;
            }
            break;
        }
        case ScaleMode::ConstantPhysicalSize: {
            // A density of zero, below zero or NaN counts as unknown and falls back to the
            // setting.
            const float screenDpi = dpi > 0 ? dpi : m_FallbackScreenDPI;
            // Pixels per physical unit: at 96 dots per inch with points, 96 / 72 is about 1.33
            // pixels for each canvas unit.
            factor = screenDpi / UnitsPerInch();
            break;
        }
    }
    if (!Usable(factor)) {
        return std::nullopt;
    }
    return factor;
}

// Handle runs every frame, so the flag keeps a lasting bad setting from filling the log. Handle
// clears it after a usable factor, so a later failure is logged again.
void CanvasScaler::LogRefusal(float factor) {
    if (refusalLogged_) {
        return;
    }
    refusalLogged_ = true;
    const GameObject* go = GetGameObject();
    Debug::LogError(
        fmt::format("CanvasScaler '{}': its settings give no usable scale factor ({}); the canvas "
                    "keeps its last one",
                    go != nullptr ? go->Path() : Name(), factor));
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    // A nested canvas takes its root's scale and a world-space one keeps its own rectangle, so
    // neither is driven from the screen.
    if (canvas == nullptr || !canvas->IsRootCanvas() || canvas->GetRenderMode() == RenderMode::WorldSpace) {
        return;
    }
    const Vector2 screen{static_cast<float>(ScreenMetrics::Width()),
                         static_cast<float>(ScreenMetrics::Height())};
    const std::optional<float> factor = ComputeScaleFactor(screen, ScreenMetrics::Dpi());
    if (!factor) {
        LogRefusal(m_ScaleFactor);
        return;
    }
    refusalLogged_ = false;
    if (*factor != canvas->ScaleFactor()) {
        canvas->SetScaleFactor(*factor);
    }
    float pixelsPerUnit = m_ReferencePixelsPerUnit;
    if (m_UiScaleMode == ScaleMode::ConstantPhysicalSize && m_DefaultSpriteDPI > 0) {
        // Here a canvas unit is a physical unit, so the sprite density is converted to match: with
        // 100 pixels per unit, points and 96 dots per inch, 100 * 72 / 96 gives 75.
        pixelsPerUnit = m_ReferencePixelsPerUnit * UnitsPerInch() / m_DefaultSpriteDPI;
    }
    canvas->SetReferencePixelsPerUnit(pixelsPerUnit);
}

void CanvasScaler::OnEnable() {
    UiSystem::AddScaler(this);
    // Applied right away, so the canvas need not wait for the next frame's pass to get its scale.
    Handle();
}

// Ends the updates but resets nothing: the canvas keeps the last factor it was given.
void CanvasScaler::OnDisable() {
    UiSystem::RemoveScaler(this);
}

}  // namespace Platform::UI
