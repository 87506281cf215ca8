// Scales an interface element uniformly so that it covers its parent (or the whole screen) in width,
// height or both, never shrinking it below its own size, and for the whole screen centres it there.
// Runs when enabled, when its own rectangle's size changes and when its parent changes. Main thread only.
#pragma once

#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_behaviour.h"
#include "widgets/script_event.h"

namespace Zub::UI {

class GameAspectRatioFitter : public Platform::UI::UIBehaviour {
  public:
    enum class FitMode : int { Both = 0, Width = 1, Height = 2 };
    enum class FitTarget : int { Parent = 0, FullScreen = 1 };

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    FitMode _fitMode = FitMode::Both;
    float _scaleFactor = 1;
    FitTarget _fitTarget = FitTarget::Parent;
    // Raised after every scale update that applied.
    Framework::Widgets::ScriptEvent<> ScaleChange{"GameAspectRatioFitter.ScaleChange"};

    void UpdateScale();

    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override;

  private:
    Platform::UI::RectTransform* Target(Platform::UI::RectTransform& parent);
    float ScaleFor(Platform::Vector2 own, Platform::Vector2 target) const;
    // False when the target's centre lies too far away to move to.
    bool MoveToCentreOf(const Platform::UI::RectTransform& target, Platform::UI::RectTransform& parent);

    Platform::Ref<Platform::UI::RectTransform> selfRect_;
    Platform::Ref<Platform::UI::Canvas> rootCanvas_;
};

const Platform::TypeInfo& DescribeType(std::type_identity<GameAspectRatioFitter::FitMode>);
const Platform::TypeInfo& DescribeType(std::type_identity<GameAspectRatioFitter::FitTarget>);

}  // namespace Zub::UI
