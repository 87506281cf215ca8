// A picture the interface draws: a texture over a shared, unchanging RGBA bitmap, with the sampling it asks
// for. An engine object kept by the engine's asset store until it is destroyed. Pictures that arrive
// encoded (PNG or JPG from a bundle) are decoded by the decoder the platform sets; without one they are
// refused with a reason. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>

#include "platform/engine/object.h"
#include "platform/math/color.h"
#include "platform/render/bitmap.h"

namespace Platform {

enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

const TypeInfo& DescribeType(std::type_identity<FilterMode>);
const TypeInfo& DescribeType(std::type_identity<TextureWrapMode>);

// Why a picture could not be decoded; Ok when it was.
enum class ImageDecodeStatus : int { Ok = 0, NoDecoder, Empty, Corrupt, Unsupported, TooLarge };

const char* ImageDecodeStatusName(ImageDecodeStatus status);

struct ImageDecodeResult {
    std::shared_ptr<const Render::Bitmap> bitmap;  // set exactly when status is Ok
    ImageDecodeStatus status = ImageDecodeStatus::NoDecoder;
    std::string detail;  // for the log line; never decided upon
};

class Texture2D final : public Object {
  public:
    // Neither side may exceed this: a larger request is refused rather than tried.
    static constexpr int MAX_SIZE = 8192;
    using Decoder = std::function<ImageDecodeResult(std::span<const uint8_t> encoded)>;

    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

    // A transparent texture adopted by the running engine. A side outside 1..MAX_SIZE throws
    // System::ArgumentOutOfRangeException.
    static Texture2D* Create(int width, int height);
    // A texture over a picture already in memory; null (and a log line naming it) for an empty or
    // oversized picture.
    static Texture2D* FromBitmap(std::shared_ptr<const Render::Bitmap> bitmap, std::string name);
    // Decodes `encoded` with the platform's decoder; null with the reason in `status` and a log line naming
    // `name` when it cannot.
    static Texture2D* Decode(std::span<const uint8_t> encoded, std::string name,
                             ImageDecodeStatus* status = nullptr);
    static void SetDecoder(Decoder decoder);
    static ImageDecodeResult DecodeImage(std::span<const uint8_t> encoded);

    int Width() const { return bitmap_ ? bitmap_->width : 0; }
    int Height() const { return bitmap_ ? bitmap_->height : 0; }
    const std::shared_ptr<const Render::Bitmap>& Bitmap() const { return bitmap_; }
    // Replaces the picture with a decoded one; on failure the texture keeps its picture, the reason is
    // logged with the texture's name and returned.
    ImageDecodeStatus LoadImage(std::span<const uint8_t> encoded);
    // The pixel at (x, y), origin at the bottom left; clamped to the edges; clear for an empty texture.
    Color GetPixel(int x, int y) const;
    // Writes a pixel (origin at the bottom left, channels clamped to 0..1 before rounding to 8 bits) into a
    // copy that drawing does not see until Apply, as a picture being built must not show half done. A pixel
    // outside the texture is ignored.
    void SetPixel(int x, int y, Color color);
    // Hands the pixels written since the last Apply to drawing (and to GetPixel).
    void Apply();

    FilterMode GetFilterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }
    TextureWrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

    // Private to the factories, which hand the texture to the asset store.
    explicit Texture2D(std::shared_ptr<const Render::Bitmap> bitmap) : bitmap_(std::move(bitmap)) {}

  private:
    std::shared_ptr<const Render::Bitmap> bitmap_;
    std::unique_ptr<Render::Bitmap> pending_;  // SetPixel's writes before Apply
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
};

}  // namespace Platform
