/*
 * Prints the four insets and describes them to scripts. The fields can be reached directly, while
 * the horizontal and vertical sums are registered with a getter alone and computed at each read,
 * so they cannot fall out of step with the fields.
 */
#include "platform/math/rect_offset.h"

#include <fmt/format.h>

#include "platform/engine/type_builder.h"

namespace Platform {

// The order is left, right, top, bottom, as in the fields and so in the four-int constructor;
// insets of 4, 4, 2 and 1 print as "RectOffset (l:4 r:4 t:2 b:1)".
std::string RectOffset::ToString() const {
    return fmt::format("RectOffset (l:{} r:{} t:{} b:{})", left, right, top, bottom);
}

const TypeInfo& DescribeType(std::type_identity<RectOffset>) {
    using R = RectOffset;
    static const TypeInfo type = TypeBuilder<R>("Engine.RectOffset")
                                     .Struct()
                                     .Constructor<>()
                                     .Constructor<int, int, int, int>()
                                     .ScriptField("left", &R::left)
                                     .ScriptField("right", &R::right)
                                     .ScriptField("top", &R::top)
                                     .ScriptField("bottom", &R::bottom)
                                     .Property("horizontal", &R::Horizontal)
                                     .Property("vertical", &R::Vertical)
                                     .Method("ToString", &R::ToString)
                                     .ToString(&R::ToString)
                                     .Build();
    return type;
}

}  // namespace Platform
