/*
 * Keeps a graphic's mesh empty by clearing the vertex helper whenever the mesh is populated.
 */
#include "widgets/behaviours/no_draw_graphic.h"

#include "platform/engine/type_builder.h"
#include "platform/ui/vertex_helper.h"

namespace UIPipeline {

void NoDrawGraphic::OnPopulateMesh(Platform::UI::VertexHelper& vh) {
    // Clearing, rather than just returning, also removes geometry the helper may still hold from
    // before.
    vh.Clear();
}

const Platform::TypeInfo& NoDrawGraphic::StaticType() {
    static const Platform::TypeInfo type = Platform::TypeBuilder<NoDrawGraphic>("UIPipeline.NoDrawGraphic")
                                               .Base<Platform::UI::Graphic>()
                                               .Creatable()
                                               .Build();
    return type;
}

const Platform::TypeInfo& NoDrawGraphic::GetTypeInfo() const {
    return StaticType();
}

}  // namespace UIPipeline
