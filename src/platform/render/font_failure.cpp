/*
 * Gives each failure code a fixed phrase for messages; the views point at string literals, so they
 * never dangle.
 */
#include "platform/render/font_failure.h"

namespace Platform::Render {

std::string_view FontFailureName(FontFailure failure) {
    switch (failure) {
        case FontFailure::None:
            return "none";
        case FontFailure::Empty:
            return "empty";
        case FontFailure::TooLarge:
            return "too large";
        case FontFailure::ReadFailed:
            return "read failed";
        case FontFailure::Unparseable:
            return "unparseable";
        case FontFailure::Unsupported:
            return "unsupported";
        case FontFailure::BadDescription:
            return "bad description";
        case FontFailure::BadSheet:
            return "bad sheet";
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // about a code added without a case.
    return "unknown";
}

}  // namespace Platform::Render
