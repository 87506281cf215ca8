#include "platform/ui/image.h"

#include <cmath>

#include "platform/engine/type_builder.h"

namespace Platform::UI {

const TypeInfo& Image::StaticType() {
    static const TypeInfo type = TypeBuilder<Image>("Engine.UI.Image")
                                     .Base<MonoBehaviour>()
                                     .Creatable()
                                     .Field("fillAmount", &Image::m_FillAmount)
                                     .Build();
    return type;
}

const TypeInfo& Image::GetTypeInfo() const {
    return StaticType();
}

float Image::Clamp01(float value) {
    if (std::isnan(value) || value < 0.0f) {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}

float Image::FillAmount() const {
    return Clamp01(m_FillAmount);
}

void Image::SetFillAmount(float amount) {
    m_FillAmount = Clamp01(amount);
}

}  // namespace Platform::UI
