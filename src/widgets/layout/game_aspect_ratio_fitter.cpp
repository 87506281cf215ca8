/*
 * Works out one uniform scale from the ratio of a target rectangle to the element's own and writes
 * it to the element. UpdateScale is where enabling, resizing and reparenting meet: Target picks
 * the rectangle to cover, ScaleFor turns the two sizes into a factor, and in FullScreen mode
 * MoveToCentreOf then shifts the element. The event comes last, so listeners see the new scale and
 * position. The element's own rectangle and the root canvas are looked up on demand and kept
 * between updates.
 */
#include "widgets/layout/game_aspect_ratio_fitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Zub::UI {

using Platform::UI::RectTransform;

const Platform::TypeInfo& DescribeType(std::type_identity<GameAspectRatioFitter::FitMode>) {
    static const Platform::TypeInfo type = Platform::DescribeEnum<GameAspectRatioFitter::FitMode>(
        "Zub.UI.GameAspectRatioFitter.FitMode", {{"Both", 0}, {"Width", 1}, {"Height", 2}});
    return type;
}

const Platform::TypeInfo& DescribeType(std::type_identity<GameAspectRatioFitter::FitTarget>) {
    static const Platform::TypeInfo type = Platform::DescribeEnum<GameAspectRatioFitter::FitTarget>(
        "Zub.UI.GameAspectRatioFitter.FitTarget", {{"Parent", 0}, {"FullScreen", 1}});
    return type;
}

const Platform::TypeInfo& GameAspectRatioFitter::StaticType() {
    using G = GameAspectRatioFitter;
    // The lambda runs once, on the first call, and lets the event listeners be declared on the
    // built description before it becomes const.
    static const Platform::TypeInfo type = [] {
        Platform::TypeBuilder<G> builder("Zub.UI.GameAspectRatioFitter");
        builder.Base<Platform::UI::UIBehaviour>()
            .Creatable()
            .Field("_fitMode", &G::_fitMode)
            .Field("_scaleFactor", &G::_scaleFactor)
            .Field("_fitTarget", &G::_fitTarget)
            .Method("UpdateScale", &G::UpdateScale);
        Framework::Widgets::DescribeEvent(builder, "ScaleChange", &G::ScaleChange);
        Platform::TypeInfo built = builder.Build();
        Framework::Widgets::DeclareEventListeners<>(built, {"ScaleChange"});
        return built;
    }();
    return type;
}

const Platform::TypeInfo& GameAspectRatioFitter::GetTypeInfo() const {
    return StaticType();
}

void GameAspectRatioFitter::OnEnable() {
    UpdateScale();
}

void GameAspectRatioFitter::OnRectTransformDimensionsChange() {
    UpdateScale();
}

void GameAspectRatioFitter::OnTransformParentChanged() {
    // The new parent may sit under another canvas, so the kept root is dropped first; Target then
    // searches again during the update.
    rootCanvas_.Reset(nullptr);
    UpdateScale();
}

// In FullScreen mode this climbs from the object itself through its ancestors to the nearest
// canvas and keeps that canvas's root. Without a canvas it falls back to the parent, and the
// search is repeated on the next update.
RectTransform* GameAspectRatioFitter::Target(RectTransform& parent) {
    if (_fitTarget != FitTarget::FullScreen) {
        return &parent;
    }
    if (rootCanvas_.Get() == nullptr) {
        for (Platform::GameObject* go = GetGameObject(); go != nullptr; go = go->Parent()) {
            if (auto* canvas = go->GetComponent<Platform::UI::Canvas>()) {
                rootCanvas_.Reset(canvas->RootCanvas());
                break;
            }
        }
    }
    const Platform::UI::Canvas* root = rootCanvas_.Get();
    RectTransform* rootRect = root != nullptr ? root->GetRectTransform() : nullptr;
    return rootRect != nullptr ? rootRect : &parent;
}

// Divides by the element's own size, so UpdateScale must rule out zero sizes first. With own
// 100x50 and target 200x150 the ratios are 2 and 3: Width gives 2, Height and Both give 3, since
// the larger ratio covers both axes.
float GameAspectRatioFitter::ScaleFor(Platform::Vector2 own, Platform::Vector2 target) const {
    const float byWidth = target.x / own.x;
    const float byHeight = target.y / own.y;
    switch (_fitMode) {
        case FitMode::Height:
            return std::max(byHeight, 1.0f);
        case FitMode::Width:
            return std::max(byWidth, 1.0f);
        case FitMode::Both:
            break;
    }
    const float both = std::max(byWidth, byHeight);
    // Both on a parent is the one case without a floor of 1: own 200x100 in a parent of 100x80
    // gives max(0.5, 0.8) = 0.8, while FullScreen would give 1.
    return _fitTarget == FitTarget::FullScreen ? std::max(both, 1.0f) : both;
}

bool GameAspectRatioFitter::MoveToCentreOf(const RectTransform& target, RectTransform& parent) {
    RectTransform* self = selfRect_.Get();
    const Platform::Vector3 centre = target.Position();
    // The local position is relative to the parent, so the world point is converted into the
    // parent's space; the element's own world z goes in to keep its depth.
    const Platform::Vector3 local = parent.InverseTransformPoint({centre.x, centre.y, self->Position().z});
    const Platform::Vector2 size = target.GetRect().Size();
    // The limit is two target sizes per axis: for a target 1000 wide, a local x of 2000 is still
    // accepted and 2001 is refused.
    if (std::fabs(local.x) > 2 * size.x || std::fabs(local.y) > 2 * size.y) {
        return false;
    }
    self->SetLocalPosition(local);
    return true;
}

void GameAspectRatioFitter::UpdateScale() {
    if (selfRect_.Get() == nullptr) {
        selfRect_.Reset(GetRectTransform());
    }
    RectTransform* self = selfRect_.Get();
    const Platform::GameObject* parentObject =
        GetGameObject() != nullptr ? GetGameObject()->Parent() : nullptr;
    auto* parent =
        parentObject != nullptr ? dynamic_cast<RectTransform*>(parentObject->GetTransform()) : nullptr;
    if (self == nullptr || parent == nullptr) {
        return;
    }
    RectTransform* target = Target(*parent);
    const Platform::Vector2 own = self->GetRect().Size();
    const Platform::Vector2 size = target->GetRect().Size();
    // Written as a negated "all positive" test so that a NaN size is turned away as well as a zero
    // or negative one.
    if (!(own.x > 0 && own.y > 0 && size.x > 0 && size.y > 0)) {
        return;
    }
    // The factor is applied after the floor in ScaleFor, so a _scaleFactor of 0.5 can still bring
    // a floored 1 down to 0.5.
    const float k = ScaleFor(own, size) * _scaleFactor;
    self->SetLocalScale({k, k, k});
    // The scale is already set by now; a refused move leaves the position alone and skips only the
    // event.
    if (_fitTarget == FitTarget::FullScreen && !MoveToCentreOf(*target, *parent)) {
        return;
    }
    ScaleChange.Invoke();
}

}  // namespace Zub::UI
