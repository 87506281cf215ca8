// Why a picture could not be decoded, encoded or written: the reason code that callers decide by (the
// message beside it is for people and logs only).
#pragma once

#include <string_view>

namespace Platform::Render {

enum class ImageFailure {
    None = 0,
    Empty,          // no bytes at all
    UnknownFormat,  // neither a PNG nor a JPG signature
    Truncated,      // the data ends before the picture does
    Corrupt,        // the data is damaged or not what its header says
    TooLarge,       // the header asks for more than the ImageLimits allow
    InvalidImage,   // an empty or inconsistent Bitmap was given to an encoder
    ReadFailed,     // the file could not be read
    WriteFailed,    // the file could not be written
};

// "truncated", "too large", ... for log lines.
std::string_view ImageFailureName(ImageFailure failure);

}  // namespace Platform::Render
