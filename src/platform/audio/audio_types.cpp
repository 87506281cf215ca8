/*
 * Describes the two audio enumerations to the type system, each built once on first use; the names
 * and numbers repeat the enum declarations and must change with them.
 */
#include "platform/audio/audio_types.h"

#include "platform/engine/type_builder.h"

namespace Platform {

const TypeInfo& DescribeType(std::type_identity<AudioType>) {
    static const TypeInfo type =
        DescribeEnum<AudioType>("AudioManager.AudioType", {{"Sound", 0}, {"Music", 1}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<AudioPlayMode>) {
    static const TypeInfo type =
        DescribeEnum<AudioPlayMode>("AudioManager.AudioPlayMode", {{"Once", 0}, {"Loop", 1}});
    return type;
}

}  // namespace Platform
