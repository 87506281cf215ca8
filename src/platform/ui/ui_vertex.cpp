/*
 * Describes the vertex struct to the type system, so that scripts can construct one and read or
 * write its parts by name.
 */
#include "platform/ui/ui_vertex.h"

#include "platform/engine/type_builder.h"

namespace Platform::UI {

const TypeInfo& DescribeType(std::type_identity<UIVertex>) {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The property simpleVert goes through Simple, which returns a new default vertex by
    // value.
    static const TypeInfo type = TypeBuilder<UIVertex>("Engine.UIVertex")
                                     .Struct()
                                     .Constructor<>()
                                     .ScriptField("position", &UIVertex::position)
                                     .ScriptField("normal", &UIVertex::normal)
                                     .ScriptField("tangent", &UIVertex::tangent)
                                     .ScriptField("color", &UIVertex::color)
                                     .ScriptField("uv0", &UIVertex::uv0)
                                     .ScriptField("uv1", &UIVertex::uv1)
                                     .StaticProperty("simpleVert", &UIVertex::Simple)
                                     .Build();
    return type;
}

}  // namespace Platform::UI
