/*
 * Shrinks an object whose text grows too wide. Awake records the text and the starting scale, and
 * LateUpdate compares the preferred width with the one last handled and rescales from that
 * starting scale. Awake therefore has to run before the first LateUpdate.
 */
#include "widgets/text_effects/ui_text_adjust_size.h"

#include <cmath>

#include "base/exceptions.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"

namespace Zub::UI {

const Platform::TypeInfo& UITextAdjustSize::StaticType() {
    using U = UITextAdjustSize;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<U>("Zub.UI.UITextAdjustSize")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Field("maxWidth", &U::maxWidth)
            .Property(
                "MAXWidth", [](const U& u) { return u.maxWidth; }, [](U& u, float v) { u.maxWidth = v; })
            .Property(
                "MRectTrans", [](const U& u) { return u._rectTrans; },
                [](U& u, Platform::Ref<Platform::UI::RectTransform> v) { u._rectTrans = v; })
            .Property(
                "MText", [](const U& u) { return u._text; },
                [](U& u, Platform::Ref<Platform::UI::TextGraphic> v) { u._text = v; })
            .Property(
                "MInitScale", [](const U& u) { return u._initScale; },
                [](U& u, Platform::Vector3 v) { u._initScale = v; })
            .Property(
                "Ratio", [](const U& u) { return u._ratio; }, [](U& u, float v) { u._ratio = v; })
            .Property(
                "MWidth", [](const U& u) { return u.m_width; }, [](U& u, float v) { u.m_width = v; })
            .Method("Reset", &U::Reset)
            .Build();
    return type;
}

const Platform::TypeInfo& UITextAdjustSize::GetTypeInfo() const {
    return StaticType();
}

// Without a rect transform the maximum keeps its value.
void UITextAdjustSize::Reset() {
    if (const auto* rect = GetGameObject()->GetComponent<Platform::UI::RectTransform>()) {
        maxWidth = rect->GetRect().width;
    }
}

void UITextAdjustSize::Awake() {
    Platform::GameObject* go = GetGameObject();
    _rectTrans.Reset(go->GetComponent<Platform::UI::RectTransform>());
    _text.Reset(go->GetComponent<Platform::UI::TextGraphic>());
    _initScale = go->GetTransform()->LocalScale();
    // Disabled before the throw, so that the component gets no frame updates without a text.
    if (_text.Get() == nullptr) {
        SetEnabled(false);
        throw System::ArgumentNullException("m_text is null! Path : " + go->Path());
    }
}

void UITextAdjustSize::LateUpdate() {
    const Platform::UI::TextGraphic* text = _text.Get();
    if (text == nullptr) {
        return;
    }
    const float preferred = text->PreferredWidth();
    // Measured against the width last applied, not last frame's, so slow growth adds up: from 100,
    // a width of 100.6 is skipped but 101.2 is handled.
    if (std::fabs(m_width - preferred) < 1) {
        return;
    }
    Platform::Transform* transform = GetGameObject()->GetTransform();
    if (preferred <= maxWidth) {
        transform->SetLocalScale(_initScale);
    } else {
        // With a maximum of 150 and a preferred width of 200 the ratio is 0.75, and a starting x
        // scale of 2 becomes 1.5. Using the starting scale keeps repeated shrinking from
        // compounding.
        _ratio = maxWidth / preferred;
        transform->SetLocalScale({_ratio * _initScale.x, _ratio * _initScale.y, 1});
    }
    m_width = preferred;
}

}  // namespace Zub::UI
