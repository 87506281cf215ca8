/*
 * Holds a picture as a shared read-only bitmap, plus a private copy that collects pixel writes
 * until Apply publishes it. The factories Create, FromBitmap and Decode check or decode their
 * input, then pass through the local Adopt, which names the texture and gives it to the asset
 * store. Decode and LoadImage share DecodeImage, which calls the installed decoder and checks its
 * answer, so SetDecoder has to come before either can succeed.
 */
#include "platform/engine/texture2d.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_builder.h"
#include "platform/math/color32.h"

namespace Platform {
namespace {

// Starts as an empty function, which DecodeImage reports as NoDecoder. There is no lock, so
// setting and decoding must stay on one thread.
Texture2D::Decoder& GlobalDecoder() {
    static Texture2D::Decoder decoder;
    return decoder;
}

// The buffer must have exactly the size its sides call for, because GetPixel and SetPixel compute
// addresses from the sides alone. A 2x3 RGBA picture needs 24 bytes. The product is taken in
// size_t so that it cannot overflow an int.
bool FitsLimits(const Render::Bitmap& bitmap) {
    return !bitmap.Empty() && bitmap.width <= Texture2D::MAX_SIZE && bitmap.height <= Texture2D::MAX_SIZE &&
           bitmap.rgba.size() == static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) *
                                     Render::Bitmap::CHANNELS;
}

Texture2D* Adopt(std::shared_ptr<const Render::Bitmap> bitmap, std::string name) {
    auto texture = std::make_shared<Texture2D>(std::move(bitmap));
    texture->SetName(std::move(name));
    return Engine::Current().Assets().Adopt(std::move(texture));
}

}  // namespace

const char* ImageDecodeStatusName(ImageDecodeStatus status) {
    switch (status) {
        case ImageDecodeStatus::Ok:
            return "ok";
        case ImageDecodeStatus::NoDecoder:
            return "no picture decoder is installed";
        case ImageDecodeStatus::Empty:
            return "the picture is empty";
        case ImageDecodeStatus::Corrupt:
            return "the picture is truncated or corrupt";
        case ImageDecodeStatus::Unsupported:
            return "the picture's format is not supported";
        case ImageDecodeStatus::TooLarge:
            return "the picture is larger than a texture may be";
    }
    // Reached only by a number cast to the enum that matches no enumerator. Leaving out a default
    // label lets compilers warn when a new status has no text.
    return "?";
}

const TypeInfo& DescribeType(std::type_identity<FilterMode>) {
    // The names and numbers repeat the enum in the header, so a change there has to be made here
    // too.
    static const TypeInfo type =
        DescribeEnum<FilterMode>("Engine.FilterMode", {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
    return type;
}

const TypeInfo& DescribeType(std::type_identity<TextureWrapMode>) {
    static const TypeInfo type = DescribeEnum<TextureWrapMode>(
        "Engine.TextureWrapMode", {{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}, {"MirrorOnce", 3}});
    return type;
}

const TypeInfo& Texture2D::StaticType() {
    using T = Texture2D;
    // Scripts construct through Create, so they meet the same size limits. LoadImage gives them
    // only success or failure; the reason goes to the log.
    static const TypeInfo type =
        TypeBuilder<T>("Engine.Texture2D")
            .Base<Object>()
            .Asset()
            .Constructor([](int width, int height) { return Ref<T>(T::Create(width, height)); })
            .Property("width", &T::Width)
            .Property("height", &T::Height)
            .Property("filterMode", &T::GetFilterMode, &T::SetFilterMode)
            .Property("wrapMode", &T::GetWrapMode, &T::SetWrapMode)
            .Method("GetPixel", &T::GetPixel)
            .Method("SetPixel", &T::SetPixel)
            .Method("Apply", &T::Apply)
            .Method(
                "LoadImage",
                [](T& t, std::vector<uint8_t> bytes) { return t.LoadImage(bytes) == ImageDecodeStatus::Ok; })
            .Build();
    return type;
}

const TypeInfo& Texture2D::GetTypeInfo() const {
    return StaticType();
}

Texture2D* Texture2D::Create(int width, int height) {
    // Checked before the bitmap is allocated, so an oversized request costs no memory.
    if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE) {
        throw System::ArgumentOutOfRangeException(
            fmt::format("a texture is 1 to {} pixels a side, got {}x{}", MAX_SIZE, width, height));
    }
    return Adopt(std::make_shared<const Render::Bitmap>(width, height), {});
}

Texture2D* Texture2D::FromBitmap(std::shared_ptr<const Render::Bitmap> bitmap, std::string name) {
    if (!bitmap || !FitsLimits(*bitmap)) {
        // A null bitmap is logged as empty; the pointer is tested before Empty() is called on it.
        Debug::LogError(fmt::format("Texture '{}' refused: {}", name,
                                    bitmap && !bitmap->Empty()
                                        ? ImageDecodeStatusName(ImageDecodeStatus::TooLarge)
                                        : ImageDecodeStatusName(ImageDecodeStatus::Empty)));
        return nullptr;
    }
    return Adopt(std::move(bitmap), std::move(name));
}

void Texture2D::SetDecoder(Decoder decoder) {
    // Replaces the decoder for all later calls; an empty function uninstalls it.
    GlobalDecoder() = std::move(decoder);
}

ImageDecodeResult Texture2D::DecodeImage(std::span<const uint8_t> encoded) {
    ImageDecodeResult result;
    // Empty input is reported as such even when no decoder is installed.
    if (encoded.empty()) {
        result.status = ImageDecodeStatus::Empty;
        return result;
    }
    const Decoder& decoder = GlobalDecoder();
    if (!decoder) {
        result.status = ImageDecodeStatus::NoDecoder;
        return result;
    }
    try {
        result = decoder(encoded);
    } catch (const std::exception& e) {
        // An exception from the decoder becomes a Corrupt status with its message as detail, so
        // callers handle failures of either kind by status alone.
        result = ImageDecodeResult{nullptr, ImageDecodeStatus::Corrupt, e.what()};
    }
    // The decoder's Ok is not enough: a missing, empty or oversized bitmap turns it into a failure
    // here, so callers can use the bitmap of an Ok result without further tests.
    if (result.status == ImageDecodeStatus::Ok && (!result.bitmap || !FitsLimits(*result.bitmap))) {
        const bool empty = !result.bitmap || result.bitmap->Empty();
        result =
            ImageDecodeResult{nullptr, empty ? ImageDecodeStatus::Empty : ImageDecodeStatus::TooLarge, {}};
    }
    if (result.status != ImageDecodeStatus::Ok) {
        // Keeps the rule that a bitmap is present only with Ok, even if the decoder returned a
        // partial picture along with an error.
        result.bitmap.reset();
    }
    return result;
}

Texture2D* Texture2D::Decode(std::span<const uint8_t> encoded, std::string name, ImageDecodeStatus* status) {
    ImageDecodeResult result = DecodeImage(encoded);
    // Written before the failure branch, so the caller gets the status on success as well.
    if (status != nullptr) {
        *status = result.status;
    }
    if (result.status != ImageDecodeStatus::Ok) {
        Debug::LogError(fmt::format("Texture '{}' couldn't be decoded: {}{}{}", name,
                                    ImageDecodeStatusName(result.status), result.detail.empty() ? "" : ": ",
                                    result.detail));
        return nullptr;
    }
    return Adopt(std::move(result.bitmap), std::move(name));
}

ImageDecodeStatus Texture2D::LoadImage(std::span<const uint8_t> encoded) {
    ImageDecodeResult result = DecodeImage(encoded);
    // Returns before anything is assigned, which is how the texture keeps its old picture and its
    // unapplied pixels after a failure.
    if (result.status != ImageDecodeStatus::Ok) {
        // A script's texture often has no name; its size at least tells which one it was.
        const std::string which = Name().empty() ? fmt::format("Texture (no name, {}x{})", Width(), Height())
                                                 : fmt::format("Texture '{}'", Name());
        Debug::LogError(fmt::format("{} couldn't load an image: {}{}{}", which,
                                    ImageDecodeStatusName(result.status), result.detail.empty() ? "" : ": ",
                                    result.detail));
        return result.status;
    }
    // The pointer is swapped and the old bitmap is not written to, so anyone still sharing it sees
    // no change. Width and Height follow the new picture.
    bitmap_ = std::move(result.bitmap);
    // Unapplied pixels belong to the old picture; if kept, a later Apply would put that picture
    // back.
    pending_.reset();
    return ImageDecodeStatus::Ok;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Also protects the clamps below, whose upper bound would be -1 for a side of 0.
    if (!bitmap_ || bitmap_->Empty()) {
        return Color::Clear();
    }
    x = std::clamp(x, 0, bitmap_->width - 1);
    y = std::clamp(y, 0, bitmap_->height - 1);
    // Rows are stored top to bottom; texture coordinates count from the bottom.
    const uint8_t* p =
        bitmap_->Row(bitmap_->height - 1 - y) + static_cast<size_t>(x) * Render::Bitmap::CHANNELS;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color color) {
    // Tested before the copy is made, so a write outside the picture costs nothing.
    if (!bitmap_ || x < 0 || y < 0 || x >= bitmap_->width || y >= bitmap_->height) {
        return;
    }
    // Only the first write after an Apply copies the whole bitmap; later writes go into the same
    // copy and add to it.
    if (!pending_) {
        pending_ = std::make_unique<Render::Bitmap>(*bitmap_);
    }
    const Color32 c = Color32::FromColor(color);
    // The same bottom-up flip as in GetPixel: in a picture 4 high, y 0 is stored row 3 and y 3 is
    // row 0. The two must change together.
    uint8_t* p = pending_->Row(pending_->height - 1 - y) + static_cast<size_t>(x) * Render::Bitmap::CHANNELS;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Texture2D::Apply() {
    if (pending_) {
        // The move leaves `pending_` null, so the next SetPixel starts from a fresh copy of the
        // picture published here. Without pending writes the bitmap pointer stays the same.
        bitmap_ = std::shared_ptr<const Render::Bitmap>(std::move(pending_));
    }
}

}  // namespace Platform
