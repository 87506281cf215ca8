// The audio package's enumerations: what an item is (a short sound or a music track) and how it plays.
#pragma once

#include <type_traits>

namespace Platform {

class TypeInfo;

enum class AudioType : int { Sound = 0, Music = 1 };
enum class AudioPlayMode : int { Once = 0, Loop = 1 };

const TypeInfo& DescribeType(std::type_identity<AudioType>);
const TypeInfo& DescribeType(std::type_identity<AudioPlayMode>);

}  // namespace Platform
