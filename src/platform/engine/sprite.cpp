/*
 * Builds sprites from a texture and a pixel rectangle and turns that rectangle into texture
 * coordinates. Create checks its arguments first, then takes shared ownership of the texture and
 * hands the finished sprite to the engine's asset store, so scripts and C++ callers pass the same
 * checks. The coordinate methods reach the texture through Texture(), which hides a destroyed one.
 */
#include "platform/engine/sprite.h"

#include <cmath>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_builder.h"

namespace Platform {
namespace {

bool Finite(Rect r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// The texture is checked first because the bounds of the rectangle come from its size.
void CheckArguments(const Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
    if (texture == nullptr || texture->IsDestroyed()) {
        throw System::ArgumentException("a sprite needs a texture");
    }
    const float w = static_cast<float>(texture->Width());
    const float h = static_cast<float>(texture->Height());
    // Finite has to be asked explicitly: every comparison with NaN is false, so a NaN edge would
    // pass the range tests that follow. Touching the texture's far edges is allowed.
    if (!Finite(rect) || rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.XMax() > w ||
        rect.YMax() > h) {
        throw System::ArgumentException(
            fmt::format("the sprite's rectangle {} is not inside the {}x{} texture", rect.ToString(), w, h));
    }
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) {
        throw System::ArgumentException("a sprite's pixels per unit must be positive");
    }
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) {
        throw System::ArgumentException("a sprite's pivot must be finite");
    }
    // Written as what must hold, so a NaN border fails too. Opposite borders may use up the whole
    // rectangle: at a width of 10, left 6 and right 4 pass, while 6 and 5 are refused.
    const bool bordersValid = border.x >= 0 && border.y >= 0 && border.z >= 0 && border.w >= 0 &&
                              border.x + border.z <= rect.width && border.y + border.w <= rect.height;
    if (!bordersValid) {
        throw System::ArgumentException("a sprite's borders must be at least 0 and fit inside its rectangle");
    }
}

}  // namespace

const TypeInfo& Sprite::StaticType() {
    using S = Sprite;
    static const TypeInfo type =
        TypeBuilder<S>("Engine.Sprite")
            .Base<Object>()
            .Asset()
            .StaticMethod("Create",
                          [](Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
                              return Ref<S>(S::Create(texture.Get(), rect, pivot, pixelsPerUnit));
                          })
            .Defaults({100.0})
            .StaticMethod("Create",
                          [](Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                             unsigned extrude, int meshType, Vector4 border) {
                              (void)extrude;
                              (void)meshType;
                              // `extrude` and `meshType` are accepted so that scripts can make the
                              // long call, but neither affects the sprite.
                              return Ref<S>(S::Create(texture.Get(), rect, pivot, pixelsPerUnit, border));
                          })
            .Property("texture", [](const S& s) { return Ref<Texture2D>(s.Texture()); })
            .Property("rect", &S::TextureRect)
            .Property("textureRect", &S::TextureRect)
            .Property("border", &S::Border)
            .Property("pivot", &S::Pivot)
            .Property("pixelsPerUnit", &S::PixelsPerUnit)
            .Build();
    return type;
}

const TypeInfo& Sprite::GetTypeInfo() const {
    return StaticType();
}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
    CheckArguments(texture, rect, pivot, pixelsPerUnit, border);
    // shared_from_this needs a texture already held by a shared pointer, as those made by the
    // Texture2D factories are; one on the stack would throw here.
    auto textureRef = std::static_pointer_cast<Texture2D>(texture->shared_from_this());
    auto sprite = std::make_shared<Sprite>(std::move(textureRef), rect, pivot, pixelsPerUnit, border);
    sprite->SetName(texture->Name());
    return Engine::Current().Assets().Adopt(std::move(sprite));
}

Texture2D* Sprite::Texture() const {
    // The shared pointer keeps the object in memory after the engine destroyed it, so a non-null
    // pointer alone does not mean a usable texture.
    return texture_ && !texture_->IsDestroyed() ? texture_.get() : nullptr;
}

Vector4 Sprite::OuterUV() const {
    const Texture2D* t = Texture();
    // Without a usable size the whole 0..1 range is returned, which also avoids dividing by zero.
    if (t == nullptr || t->Width() == 0 || t->Height() == 0) {
        return {0, 0, 1, 1};
    }
    const float w = static_cast<float>(t->Width());
    const float h = static_cast<float>(t->Height());
    // A 32x32 rectangle at (16, 0) in a 64x64 texture gives 0.25, 0, 0.75, 0.5.
    return {rect_.x / w, rect_.y / h, rect_.XMax() / w, rect_.YMax() / h};
}

Vector4 Sprite::InnerUV() const {
    const Texture2D* t = Texture();
    if (t == nullptr || t->Width() == 0 || t->Height() == 0) {
        return {0, 0, 1, 1};
    }
    const float w = static_cast<float>(t->Width());
    const float h = static_cast<float>(t->Height());
    // The left and bottom borders move the minimum inwards, the right and top ones the maximum.
    // With borders 4, 8, 4, 8 on a 32x32 rectangle at (16, 0) in a 64x64 texture this gives
    // 0.3125, 0.125, 0.6875, 0.375.
    return {(rect_.x + border_.x) / w, (rect_.y + border_.y) / h, (rect_.XMax() - border_.z) / w,
            (rect_.YMax() - border_.w) / h};
}

}  // namespace Platform
