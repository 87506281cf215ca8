// Keeps a single-line text within a maximum width: once a frame, after the updates, the object is scaled
// down uniformly (in x and y, z 1) when the text's preferred width exceeds the maximum, and back to its
// scale at creation when it fits again; changes of less than a unit are left alone. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_graphic.h"

namespace Zub::UI {

class UITextAdjustSize : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    float maxWidth = 0;
    Platform::Ref<Platform::UI::RectTransform> _rectTrans;
    Platform::Ref<Platform::UI::TextGraphic> _text;
    Platform::Vector3 _initScale{1, 1, 1};
    float _ratio = 0;
    float m_width = 0;

    // As the editor resets the component: the maximum becomes the object's current width.
    void Reset();

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Zub::UI
