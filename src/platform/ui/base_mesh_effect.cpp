/*
 * Marks the neighbouring graphic's vertices dirty whenever an effect is switched on or off, so
 * that its mesh is built again.
 */
#include "platform/ui/base_mesh_effect.h"

#include "platform/engine/type_builder.h"
#include "platform/ui/graphic.h"

namespace Platform::UI {

const TypeInfo& BaseMeshEffect::StaticType() {
    static const TypeInfo type =
        TypeBuilder<BaseMeshEffect>("Engine.UI.BaseMeshEffect")
            .Base<UIBehaviour>()
            .Property("graphic", [](const BaseMeshEffect& e) { return Ref<Graphic>(e.GetGraphic()); })
            .Build();
    return type;
}

const TypeInfo& BaseMeshEffect::GetTypeInfo() const {
    return StaticType();
}

Graphic* BaseMeshEffect::GetGraphic() const {
    return GetComponent<Graphic>();
}

void BaseMeshEffect::Changed() const {
    // An effect without a graphic beside it is allowed; there is then nothing to mark.
    if (Graphic* graphic = GetGraphic()) {
        graphic->SetVerticesDirty();
    }
}

void BaseMeshEffect::OnEnable() {
    Changed();
}

// The mesh still contains this effect's changes, so it must be rebuilt without them.
void BaseMeshEffect::OnDisable() {
    Changed();
}

}  // namespace Platform::UI
