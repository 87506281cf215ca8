/*
 * Describes the four text layout enums to the type system. The std::type_identity argument carries
 * no data and only selects the overload; each description is a static built on the first call and
 * returned by reference after that.
 */
#include "platform/ui/text_generation_settings.h"

#include "platform/engine/type_builder.h"

namespace Platform::UI {

const TypeInfo& DescribeType(std::type_identity<TextAnchor>) {
    // The numbers must match the header's enum. They run row by row, three to a row: MiddleRight
    // is 3 + 2 = 5.
    static const TypeInfo type = DescribeEnum<TextAnchor>("Engine.TextAnchor", {{"UpperLeft", 0},
                                                                                {"UpperCenter", 1},
                                                                                {"UpperRight", 2},
                                                                                {"MiddleLeft", 3},
                                                                                {"MiddleCenter", 4},
                                                                                {"MiddleRight", 5},
                                                                                {"LowerLeft", 6},
                                                                                {"LowerCenter", 7},
                                                                                {"LowerRight", 8}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<FontStyle>) {
    // BoldAndItalic, 3, is the sum of Bold and Italic.
    static const TypeInfo type = DescribeEnum<FontStyle>(
        "Engine.FontStyle", {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<HorizontalWrapMode>) {
    static const TypeInfo type =
        DescribeEnum<HorizontalWrapMode>("Engine.HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<VerticalWrapMode>) {
    // Overflow is 1 here as in HorizontalWrapMode, but 0 means Truncate instead of Wrap.
    static const TypeInfo type =
        DescribeEnum<VerticalWrapMode>("Engine.VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});
    return type;
}

}  // namespace Platform::UI
