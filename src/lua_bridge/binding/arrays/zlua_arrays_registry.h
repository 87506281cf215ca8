// The array types of the process: one description per element type, rank and kind ("X[]", "X[*]",
// "X[,]"), made on first use and kept for the life of the process, so that equal arrays share one type.
#pragma once

#include <string>

#include "platform/engine/type_info.h"

namespace ZLua {

class ZLuaArraysRegistry {
  public:
    ZLuaArraysRegistry() = delete;

    static constexpr int MaxRank = 32;

    struct Entry {
        Platform::TypeInfo info;
        Platform::FieldType element;
        int rank = 1;
        bool szarray = true;
    };

    // The array type of `element`; throws System::ArgumentOutOfRangeException for a rank outside
    // 1..MaxRank and System::ArgumentException for a szarray of rank other than 1.
    static const Entry& Get(const Platform::FieldType& element, int rank, bool szarray);
    // The entry of an array type, or null for any other type.
    static const Entry* Find(const Platform::TypeInfo& type);
    // "System.Array", the base of every array type.
    static const Platform::TypeInfo& ArrayBase();

    // "System.Int32[]", "System.Int32[*]", "System.Int32[,]".
    static std::string ArrayName(const std::string& elementName, int rank, bool szarray);
    // True when an array of `have` elements may stand where an array of `want` elements is expected: the
    // same element type, or reference elements of a subclass, or any reference element for object.
    static bool ElementsCompatible(const Platform::FieldType& have, const Platform::FieldType& want);
};

}  // namespace ZLua
