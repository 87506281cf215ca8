#include "platform/tween/tween_enums.h"

#include "platform/engine/type_builder.h"

namespace Platform::Motion {

const TypeInfo& DescribeType(std::type_identity<LoopType>) {
    static const TypeInfo type =
        DescribeEnum<LoopType>("Engine.Motion.LoopType", {{"Restart", 0}, {"Yoyo", 1}, {"Incremental", 2}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<UpdateType>) {
    static const TypeInfo type = DescribeEnum<UpdateType>(
        "Engine.Motion.UpdateType", {{"Normal", 0}, {"Late", 1}, {"Fixed", 2}, {"Manual", 3}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<TweenType>) {
    static const TypeInfo type =
        DescribeEnum<TweenType>("Engine.Motion.TweenType", {{"Tweener", 0}, {"Sequence", 1}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<RotateMode>) {
    static const TypeInfo type =
        DescribeEnum<RotateMode>("Engine.Motion.RotateMode", {{"Fast", 0}, {"FastBeyond360", 1}});
    return type;
}

}  // namespace Platform::Motion
