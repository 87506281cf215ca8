// Sets the scale factor of the root canvas on its object every frame, from the screen: a constant pixel
// size (the scale factor as set), a scale that follows the screen against a reference resolution (matching
// width, height or a mix of both on a logarithmic scale, or expanding or shrinking to fit), or a constant
// physical size from the screen's density. A setting that would give no usable factor (a reference side of
// 0, a factor that is not positive) keeps the last factor and is logged once. Main thread only.
#pragma once

#include <optional>
#include <type_traits>

#include "platform/math/vector2.h"
#include "platform/ui/ui_behaviour.h"

namespace Platform::UI {

class Canvas;

class CanvasScaler : public UIBehaviour {
  public:
    enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit : int { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    ScaleMode UiScaleMode() const { return m_UiScaleMode; }
    void SetUiScaleMode(ScaleMode mode) { m_UiScaleMode = mode; }
    float ScaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float factor) { m_ScaleFactor = factor; }
    float ReferencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 resolution) { m_ReferenceResolution = resolution; }
    ScreenMatchMode GetScreenMatchMode() const { return m_ScreenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { m_ScreenMatchMode = mode; }
    // 0 matches the width, 1 the height; kept within 0..1.
    float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    Unit PhysicalUnit() const { return m_PhysicalUnit; }
    void SetPhysicalUnit(Unit unit) { m_PhysicalUnit = unit; }
    float FallbackScreenDpi() const { return m_FallbackScreenDPI; }
    void SetFallbackScreenDpi(float dpi) { m_FallbackScreenDPI = dpi; }
    float DefaultSpriteDpi() const { return m_DefaultSpriteDPI; }
    void SetDefaultSpriteDpi(float dpi) { m_DefaultSpriteDPI = dpi; }

    // The factor this scaler gives for a screen of `screenSize` pixels and `dpi` dots per inch; nothing
    // when the settings give no usable factor.
    std::optional<float> ComputeScaleFactor(Vector2 screenSize, float dpi) const;
    // Applies the factor to the canvas; called by the interface's frame.
    void Handle();

    void OnEnable() override;
    void OnDisable() override;

  private:
    float UnitsPerInch() const;
    void LogRefusal(float factor);

    ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
    float m_ReferencePixelsPerUnit = 100;
    float m_ScaleFactor = 1;
    Vector2 m_ReferenceResolution{800, 600};
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0;
    Unit m_PhysicalUnit = Unit::Points;
    float m_FallbackScreenDPI = 96;
    float m_DefaultSpriteDPI = 96;
    bool refusalLogged_ = false;
};

const TypeInfo& DescribeType(std::type_identity<CanvasScaler::ScaleMode>);
const TypeInfo& DescribeType(std::type_identity<CanvasScaler::ScreenMatchMode>);
const TypeInfo& DescribeType(std::type_identity<CanvasScaler::Unit>);

}  // namespace Platform::UI
