#include "platform/ui/image.h"

#include <cmath>

#include "platform/engine/type_builder.h"

namespace Platform::UI {

const TypeInfo& Image::StaticType() {
    static const TypeInfo type = [] {
        TypeInfo info = TypeBuilder<Image>("Engine.UI.Image")
                            .Base<MonoBehaviour>()
                            .Creatable()
                            .Field("fillAmount", &Image::m_FillAmount)
                            .Build();
        // The stored field goes through the clamping accessors, so neither a scene file nor a script can
        // put a fill outside 0..1 and read it back.
        MemberInfo& fill = info.members.back();
        fill.get = [](const void* self) -> Value {
            return static_cast<double>(static_cast<const Image*>(self)->FillAmount());
        };
        fill.set = [](void* self, const Value& v) {
            static_cast<Image*>(self)->SetFillAmount(ValueTraits<float>::From(v));
        };
        return info;
    }();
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
