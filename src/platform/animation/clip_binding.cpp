/*
 * Parse turns a property name into an enumerator, and Read and Write use that enumerator to pick
 * the component and the axis. Both walk the same chain of enumerator ranges, with active as the
 * case left over, so a new enumerator needs a branch in each or it would act on the active flag.
 * The name table, the ranges and the axis arithmetic lean on the declaration order of
 * ClipProperty.
 */
#include "platform/animation/clip_binding.h"

#include <array>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace Platform {
namespace {

// Rows stand in enumerator order because Name uses the enumerator as the index; a row out of place
// would still parse but give the wrong name back.
constexpr std::array<std::pair<const char*, ClipProperty>, 19> NAMES = {{
    {"localPosition.x", ClipProperty::LocalPositionX},
    {"localPosition.y", ClipProperty::LocalPositionY},
    {"localPosition.z", ClipProperty::LocalPositionZ},
    {"localScale.x", ClipProperty::LocalScaleX},
    {"localScale.y", ClipProperty::LocalScaleY},
    {"localScale.z", ClipProperty::LocalScaleZ},
    {"localEulerAngles.x", ClipProperty::LocalEulerX},
    {"localEulerAngles.y", ClipProperty::LocalEulerY},
    {"localEulerAngles.z", ClipProperty::LocalEulerZ},
    {"anchoredPosition.x", ClipProperty::AnchoredPositionX},
    {"anchoredPosition.y", ClipProperty::AnchoredPositionY},
    {"sizeDelta.x", ClipProperty::SizeDeltaX},
    {"sizeDelta.y", ClipProperty::SizeDeltaY},
    {"color.r", ClipProperty::ColorR},
    {"color.g", ClipProperty::ColorG},
    {"color.b", ClipProperty::ColorB},
    {"color.a", ClipProperty::ColorA},
    {"alpha", ClipProperty::Alpha},
    {"active", ClipProperty::Active},
}};

// Distance from the first enumerator of a group, used as the component index: LocalScaleY is 4 and
// LocalScaleX is 3, giving 1, the y.
int Axis(ClipProperty p, ClipProperty first) {
    return static_cast<int>(p) - static_cast<int>(first);
}

// Both ends count; this holds as long as a group's enumerators stay contiguous.
bool Within(ClipProperty p, ClipProperty first, ClipProperty last) {
    return p >= first && p <= last;
}

}  // namespace

// Compares exactly, case included, row by row.
std::optional<ClipProperty> ClipBinding::Parse(std::string_view name) {
    for (const auto& [text, property] : NAMES) {
        if (name == text) {
            return property;
        }
    }
    return std::nullopt;
}

const char* ClipBinding::Name(ClipProperty property) {
    return NAMES[static_cast<size_t>(property)].first;
}

std::optional<float> ClipBinding::Read(const GameObject& target, ClipProperty p) {
    const Transform* t = target.GetTransform();
    if (Within(p, ClipProperty::LocalPositionX, ClipProperty::LocalPositionZ)) {
        return t->LocalPosition().Get(Axis(p, ClipProperty::LocalPositionX));
    }
    if (Within(p, ClipProperty::LocalScaleX, ClipProperty::LocalScaleZ)) {
        return t->LocalScale().Get(Axis(p, ClipProperty::LocalScaleX));
    }
    if (Within(p, ClipProperty::LocalEulerX, ClipProperty::LocalEulerZ)) {
        return t->LocalEulerAngles().Get(Axis(p, ClipProperty::LocalEulerX));
    }
    // This range spans two vectors, so it is split again below: SizeDeltaY is 12 and SizeDeltaX
    // 11, giving index 1 of the size.
    if (Within(p, ClipProperty::AnchoredPositionX, ClipProperty::SizeDeltaY)) {
        const auto* rect = dynamic_cast<const UI::RectTransform*>(t);
        if (rect == nullptr) {
            return std::nullopt;
        }
        return p <= ClipProperty::AnchoredPositionY
                   ? rect->AnchoredPosition().Get(Axis(p, ClipProperty::AnchoredPositionX))
                   : rect->SizeDelta().Get(Axis(p, ClipProperty::SizeDeltaX));
    }
    if (Within(p, ClipProperty::ColorR, ClipProperty::ColorA)) {
        const auto* graphic = target.GetComponent<UI::Graphic>();
        return graphic != nullptr
                   ? std::optional<float>(graphic->GetColor().Get(Axis(p, ClipProperty::ColorR)))
                   : std::nullopt;
    }
    if (p == ClipProperty::Alpha) {
        const auto* group = target.GetComponent<UI::CanvasGroup>();
        return group != nullptr ? std::optional<float>(group->Alpha()) : std::nullopt;
    }
    // Active is what remains; 1 and 0 lie on either side of Write's 0.5 threshold, so a value read
    // here writes back the same state.
    return target.ActiveSelf() ? 1.0f : 0.0f;
}

// Changes one component by reading the whole vector or colour, replacing one entry and setting it
// again, so the other entries are passed back as read. A target without the needed component is
// left as it is.
void ClipBinding::Write(GameObject& target, ClipProperty p, float value) {
    Transform* t = target.GetTransform();
    if (Within(p, ClipProperty::LocalPositionX, ClipProperty::LocalPositionZ)) {
        Vector3 v = t->LocalPosition();
        v.Set(Axis(p, ClipProperty::LocalPositionX), value);
        t->SetLocalPosition(v);
    } else if (Within(p, ClipProperty::LocalScaleX, ClipProperty::LocalScaleZ)) {
        Vector3 v = t->LocalScale();
        v.Set(Axis(p, ClipProperty::LocalScaleX), value);
        t->SetLocalScale(v);
    } else if (Within(p, ClipProperty::LocalEulerX, ClipProperty::LocalEulerZ)) {
        Vector3 v = t->LocalEulerAngles();
        v.Set(Axis(p, ClipProperty::LocalEulerX), value);
        t->SetLocalEulerAngles(v);
    } else if (Within(p, ClipProperty::AnchoredPositionX, ClipProperty::SizeDeltaY)) {
        auto* rect = dynamic_cast<UI::RectTransform*>(t);
        if (rect == nullptr) {
            return;
        }
        if (p <= ClipProperty::AnchoredPositionY) {
            Vector2 v = rect->AnchoredPosition();
            v.Set(Axis(p, ClipProperty::AnchoredPositionX), value);
            rect->SetAnchoredPosition(v);
        } else {
            Vector2 v = rect->SizeDelta();
            v.Set(Axis(p, ClipProperty::SizeDeltaX), value);
            rect->SetSizeDelta(v);
        }
    } else if (Within(p, ClipProperty::ColorR, ClipProperty::ColorA)) {
        if (auto* graphic = target.GetComponent<UI::Graphic>()) {
            Color c = graphic->GetColor();
            c.Set(Axis(p, ClipProperty::ColorR), value);
            graphic->SetColor(c);
        }
    } else if (p == ClipProperty::Alpha) {
        if (auto* group = target.GetComponent<UI::CanvasGroup>()) {
            group->SetAlpha(value);
        }
    } else if (target.ActiveSelf() != (value >= 0.5f)) {
        // Reached when the wanted state differs from the current one, so on an inactive object
        // values of 0.7 and then 0.9 lead to one call. 0.5 itself counts as on.
        target.SetActive(value >= 0.5f);
    }
}

}  // namespace Platform
