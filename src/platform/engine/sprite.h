// A region of a texture that the interface draws as a picture: the texture, the rectangle in it (pixels,
// origin at the texture's bottom left), the nine-slice border (pixels from the left, bottom, right and top
// edge of that rectangle), the pivot and how many pixels make one unit. An engine object kept by the
// engine's asset store until it is destroyed; it keeps its texture alive. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/texture2d.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector4.h"

namespace Platform {

class Sprite final : public Object {
  public:
    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

    // Adopted by the running engine. `pivot` is relative to the rectangle (0.5, 0.5 the centre). Throws
    // System::ArgumentException for a missing texture, a rectangle outside the texture or of no size, a
    // pixels-per-unit that is not positive, or borders that are negative or wider than the rectangle.
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f,
                          Vector4 border = {});

    // Null once the texture was destroyed.
    Texture2D* Texture() const;
    Rect TextureRect() const { return rect_; }
    // Left, bottom, right, top in pixels.
    Vector4 Border() const { return border_; }
    // The pivot in pixels from the rectangle's bottom left, as the engine reports it.
    Vector2 Pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    Vector2 NormalizedPivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    bool HasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }
    // The rectangle, and the rectangle inside the border, in texture coordinates (0..1, origin at the
    // bottom left) as xMin, yMin, xMax, yMax.
    Vector4 OuterUV() const;
    Vector4 InnerUV() const;

    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border)
        : texture_(std::move(texture)),
          rect_(rect),
          pivot_(pivot),
          pixelsPerUnit_(pixelsPerUnit),
          border_(border) {}

  private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    Vector4 border_;
};

}  // namespace Platform
