// The outcome of an image operation: the value, or the reason code and a message that names the source
// ("Textures/bg.png: truncated: ..."), ready for a log line.
#pragma once

#include <string>
#include <utility>

#include "platform/render/image_failure.h"

namespace Platform::Render {

template <typename T>
struct ImageResult {
    T value{};
    ImageFailure failure = ImageFailure::None;
    std::string message;

    static ImageResult Success(T v) { return {std::move(v), ImageFailure::None, {}}; }
    static ImageResult Fail(ImageFailure why, std::string text) { return {T{}, why, std::move(text)}; }

    bool Ok() const { return failure == ImageFailure::None; }
    explicit operator bool() const { return Ok(); }
};

}  // namespace Platform::Render
