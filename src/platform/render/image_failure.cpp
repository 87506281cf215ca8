/*
 * Gives each picture failure code a constant phrase, without allocating or touching shared state,
 * so it can be called from any thread.
 */
#include "platform/render/image_failure.h"

namespace Platform::Render {

std::string_view ImageFailureName(ImageFailure failure) {
    switch (failure) {
        case ImageFailure::None:
            return "none";
        case ImageFailure::Empty:
            return "empty";
        case ImageFailure::UnknownFormat:
            return "unknown format";
        case ImageFailure::Truncated:
            return "truncated";
        case ImageFailure::Corrupt:
            return "corrupt";
        case ImageFailure::TooLarge:
            return "too large";
        case ImageFailure::InvalidImage:
            return "invalid image";
        case ImageFailure::ReadFailed:
            return "read failed";
        case ImageFailure::WriteFailed:
            return "write failed";
    }
    // A value cast from outside the enumeration lands here; it still yields printable text, so
    // callers need no check of their own.
    return "unknown";
}

}  // namespace Platform::Render
