#include "platform/math/vector2_int.h"

#include <fmt/format.h>

#include "platform/engine/type_builder.h"

namespace Platform {

std::string Vector2Int::ToString() const {
    return fmt::format("({}, {})", x, y);
}

const TypeInfo& DescribeType(std::type_identity<Vector2Int>) {
    using V = Vector2Int;
    static const TypeInfo type = TypeBuilder<V>("Engine.Vector2Int")
                                     .Struct()
                                     .Constructor<>()
                                     .Constructor<int, int>()
                                     .ScriptField("x", &V::x)
                                     .ScriptField("y", &V::y)
                                     .ToString([](const V& v) { return v.ToString(); })
                                     .Build();
    return type;
}

}  // namespace Platform
