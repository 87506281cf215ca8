// The outcome of making a font: the font, or the reason code and a message that names the source
// ("Fonts/DejaVuSans.ttf: does not parse as a font (FreeType error 0x02)"), ready for a log line.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/render/font_failure.h"

namespace Platform::Render {

template <typename F>
struct FontResult {
    std::shared_ptr<F> font;
    FontFailure failure = FontFailure::None;
    std::string message;

    static FontResult Success(std::shared_ptr<F> f) { return {std::move(f), FontFailure::None, {}}; }
    static FontResult Fail(FontFailure why, std::string text) { return {nullptr, why, std::move(text)}; }

    bool Ok() const { return failure == FontFailure::None; }
    explicit operator bool() const { return Ok(); }
};

}  // namespace Platform::Render
