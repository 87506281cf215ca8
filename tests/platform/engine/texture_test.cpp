// Textures, sprites and materials as engine objects: their limits, the decoder hook through which encoded
// pictures become textures, named assets for scene files, and destruction.
#include <cstring>
#include <memory>
#include <vector>

#include "base/exceptions.h"
#include "platform/engine/asset_store.h"
#include "platform/engine/material.h"
#include "platform/engine/ref.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "support/engine_fixture.h"

namespace {

using namespace Platform;

class TextureTest : public TestSupport::EngineTest {
  protected:
    // The decoder and the resolver are static and would outlast the engine. One of the resolvers
    // captures a local variable of its test by reference, so it must not stay installed for the
    // next.
    ~TextureTest() override {
        Texture2D::SetDecoder(nullptr);
        AssetStore::SetResolver(nullptr);
    }
};

// Decodes "PIX" + width + height bytes into a picture of that size; anything else is corrupt.
ImageDecodeResult FakeDecode(std::span<const uint8_t> bytes) {
    // The length is tested first, so memcmp and the two size bytes never read past the end. The
    // bytes P, I, X, 3, 2 give a picture 3 wide and 2 high.
    if (bytes.size() != 5 || std::memcmp(bytes.data(), "PIX", 3) != 0) {
        return {nullptr, ImageDecodeStatus::Corrupt, "not a PIX picture"};
    }
    auto bitmap = std::make_shared<Render::Bitmap>(bytes[3], bytes[4]);
    // Sets the red of the first stored pixel only, a mark that later shows which row is stored
    // first.
    bitmap->rgba[0] = 255;
    return {bitmap, ImageDecodeStatus::Ok, {}};
}

TEST_F(TextureTest, TexturesRefuseSizesNoScreenNeedsBeforeAllocating) {
    EXPECT_THROW(Texture2D::Create(40000, 40000), System::ArgumentOutOfRangeException);
    EXPECT_THROW(Texture2D::Create(0, 16), System::ArgumentOutOfRangeException);
    Texture2D* texture = Texture2D::Create(4, 2);
    EXPECT_EQ(texture->Width(), 4);
    // 4 x 2 pixels of four bytes each make 32.
    EXPECT_EQ(texture->Bitmap()->rgba.size(), 32u);
    // A picture that cannot be used gives null and an error in the log here, whereas Create throws
    // for a bad size.
    EXPECT_EQ(Texture2D::FromBitmap(std::make_shared<Render::Bitmap>(), "empty"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "Texture 'empty' refused: the picture is empty"), 1u);
}

TEST_F(TextureTest, EncodedPicturesGoThroughTheDecoderTheyAreGiven) {
    const std::vector<uint8_t> good{'P', 'I', 'X', 3, 2};
    const std::vector<uint8_t> truncated{'P', 'I', 'X', 3};
    // Starts as Ok so that the NoDecoder below can only have been written by Decode.
    ImageDecodeStatus status = ImageDecodeStatus::Ok;
    EXPECT_EQ(Texture2D::Decode(good, "logo.png", &status), nullptr);
    EXPECT_EQ(status, ImageDecodeStatus::NoDecoder);
    EXPECT_EQ(log.Count(LogType::Error, "Texture 'logo.png' couldn't be decoded: no picture decoder"), 1u);

    Texture2D::SetDecoder(&FakeDecode);
    Texture2D* texture = Texture2D::Decode(good, "logo.png", &status);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(status, ImageDecodeStatus::Ok);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Name(), "logo.png");
    // Rows are stored top first; pixels are read from the bottom.
    EXPECT_EQ(texture->GetPixel(0, 1).r, 1.0f);
    // In this picture of two rows the marked pixel is the top left one, so it is read at y = 1 and
    // y = 0 finds it unset.
    EXPECT_EQ(texture->GetPixel(0, 0).r, 0.0f);
    // With four bytes the height is missing, so the decoder reports the picture as corrupt.
    EXPECT_EQ(Texture2D::Decode(truncated, "cut.png", &status), nullptr);
    EXPECT_EQ(status, ImageDecodeStatus::Corrupt);
    EXPECT_EQ(log.Count(LogType::Error,
                        "Texture 'cut.png' couldn't be decoded: the picture is truncated or corrupt: "
                        "not a PIX picture"),
              1u);
    // A texture that fails to load another picture keeps its own; one without a name is told by its size.
    EXPECT_EQ(texture->LoadImage(truncated), ImageDecodeStatus::Corrupt);
    // The width is still 3 from the first picture, so the failed load replaced nothing.
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(
        log.Count(LogType::Error, "Texture 'logo.png' couldn't load an image: the picture is truncated"), 1u);
    EXPECT_EQ(Texture2D::Create(2, 2)->LoadImage(truncated), ImageDecodeStatus::Corrupt);
    EXPECT_EQ(
        log.Count(LogType::Error, "Texture (no name, 2x2) couldn't load an image: the picture is truncated"),
        1u);
    // A decoder that promises more than a texture may hold is not believed.
    Texture2D::SetDecoder([](std::span<const uint8_t>) {
        // Only the dimensions are filled in and no pixels of that size are allocated, so the
        // refusal has to come from the width and height.
        auto huge = std::make_shared<Render::Bitmap>();
        huge->width = 40000;
        huge->height = 40000;
        return ImageDecodeResult{huge, ImageDecodeStatus::Ok, {}};
    });
    EXPECT_EQ(Texture2D::Decode(good, "huge.png", &status), nullptr);
    EXPECT_EQ(status, ImageDecodeStatus::TooLarge);
}

TEST_F(TextureTest, SpritesMustLieInsideTheirTexture) {
    Texture2D* texture = Texture2D::Create(64, 32);
    const Vector2 centre{0.5f, 0.5f};
    EXPECT_THROW(Sprite::Create(nullptr, {0, 0, 8, 8}, centre), System::ArgumentException);
    // 60 + 8 = 68 reaches past the width of 64.
    EXPECT_THROW(Sprite::Create(texture, {60, 0, 8, 8}, centre), System::ArgumentException);
    EXPECT_THROW(Sprite::Create(texture, {0, 0, 0, 8}, centre), System::ArgumentException);
    EXPECT_THROW(Sprite::Create(texture, {0, 0, 8, 8}, centre, 0), System::ArgumentException);
    // Borders of 5 on the left and right need 10 pixels, but the rectangle is only 8 wide.
    EXPECT_THROW(Sprite::Create(texture, {0, 0, 8, 8}, centre, 100, {5, 0, 5, 0}), System::ArgumentException);
    Sprite* sprite = Sprite::Create(texture, {16, 0, 32, 16}, {0.25f, 0.5f}, 100, {4, 2, 4, 2});
    // The pivot is given as a fraction and read back in pixels: 0.25 x 32 = 8 and 0.5 x 16 = 8.
    EXPECT_EQ(sprite->Pivot(), (Vector2{8, 8}));
    // The rectangle runs from 16 to 48 of 64 across and from 0 to 16 of 32 up.
    EXPECT_EQ(sprite->OuterUV(), (Vector4{0.25f, 0, 0.75f, 0.5f}));
    // The borders move each edge inwards: left 16 + 4 = 20, bottom 0 + 2 = 2, right 48 - 4 = 44,
    // top 16 - 2 = 14.
    EXPECT_EQ(sprite->InnerUV(), (Vector4{20.0f / 64, 2.0f / 32, 44.0f / 64, 14.0f / 32}));
}

TEST_F(TextureTest, NamedAssetsAreFoundRegisteredResolvedOrBuiltIn) {
    Texture2D* texture = Texture2D::Create(8, 8);
    engine->Assets().Register("coin", texture->shared_from_this());
    EXPECT_EQ(engine->Assets().Find<Texture2D>("coin"), texture);
    // Of another type, nothing.
    EXPECT_EQ(engine->Assets().Find<Sprite>("coin"), nullptr);
    int asked = 0;
    AssetStore::SetResolver([&asked](const TypeInfo& type, std::string_view name) -> std::shared_ptr<Object> {
        ++asked;
        // Types are compared by address, which works because StaticType returns a reference to one
        // shared description.
        if (&type != &Texture2D::StaticType() || name != "gem") {
            return nullptr;
        }
        return Texture2D::Create(2, 2)->shared_from_this();
    });
    Texture2D* gem = engine->Assets().Find<Texture2D>("gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(engine->Assets().Find<Texture2D>("gem"), gem);  // resolved once, then kept by name
    // Two lookups of "gem" asked the resolver once. The "coin" lookups came before it was
    // installed and do not count.
    EXPECT_EQ(asked, 1);
    // Built-in shaders' names give their shared materials.
    Material* gray = engine->Assets().Find<Material>("UI/Gray");
    // The resolver turns down every type but Texture2D, so this material cannot have come from it.
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->GetShader()->Kind(), ShaderKind::Gray);
    EXPECT_EQ(engine->Assets().Find<Material>("UI/Gray"), gray);
    EXPECT_EQ(engine->Assets().Find<Material>("UI/Sparkle"), nullptr);
}

TEST_F(TextureTest, DestroyingAnAssetLetsGoOfItAtTheEndOfTheFrame) {
    Texture2D* texture = Texture2D::Create(8, 8);
    Sprite* sprite = Sprite::Create(texture, {0, 0, 8, 8}, {0.5f, 0.5f});
    // The checks after the frame go through Ref, which turns null once the object is destroyed;
    // the raw texture pointer is no longer used by then.
    const Ref<Texture2D> textureRef(texture);
    const Ref<Sprite> spriteRef(sprite);
    const size_t count = engine->Assets().Count();
    Object::Destroy(texture);
    // Destroy only marks the texture; it can still be reached until the frame has run.
    EXPECT_NE(textureRef.Get(), nullptr);
    Frame();
    EXPECT_EQ(textureRef.Get(), nullptr);
    // Exactly one asset less: the texture is gone and its sprite was not taken along.
    EXPECT_EQ(engine->Assets().Count(), count - 1);
    // The sprite lives on without a texture to draw.
    ASSERT_NE(spriteRef.Get(), nullptr);
    EXPECT_EQ(sprite->Texture(), nullptr);
    // The sprite can still be asked for its coordinates and gives the full range. Its rectangle
    // covered the whole 8 x 8 texture, so 8 / 8 = 1 gave the same values before.
    EXPECT_EQ(sprite->OuterUV(), (Vector4{0, 0, 1, 1}));
}

}  // namespace
