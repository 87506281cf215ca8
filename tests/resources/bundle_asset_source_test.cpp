// The bundles' pictures and fonts by name: read from the package before the resource manager starts
// without recording anything, through the manager once it runs; sprites over the whole picture with the
// border and pixels per unit their description gives; what is missing or malformed is logged by name.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/asset_store.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/render/image_codec.h"
#include "platform/render/render_fixtures.h"
#include "resources/bundle_asset_source.h"
#include "resources/release_support.h"
#include "resources/res_manager.h"

namespace {

using Framework::BundleAssetSource;
using Framework::ResManager;
using Platform::LogType;

// Encodes a generated pattern as a real PNG and returns it as a string, because bundle contents
// are given as text. The bytes are copied by range, so zeros inside the picture are kept.
std::string Png(int width, int height) {
    const auto bytes = Platform::Render::ImageCodec::Encode(RenderFixtures::Pattern(width, height, true),
                                                            Platform::Render::ImageFormat::Png)
                           .value;
    return {bytes.begin(), bytes.end()};
}

// Adds a bundle of pictures, sprite descriptions and a font to the sample release, and connects
// the asset source and a real image decoder to the engine for one test.
class BundleAssetSourceTest : public ResTest::ResManagerTest {
  protected:
    BundleAssetSourceTest() {
        // Adapts the codec to the engine's decoder: any failure is reported as corrupt, and the
        // bitmap is set on success alone.
        Platform::Texture2D::SetDecoder([](std::span<const uint8_t> encoded) {
            Platform::ImageDecodeResult result;
            auto decoded = Platform::Render::ImageCodec::Decode(encoded, "test");
            result.status = decoded ? Platform::ImageDecodeStatus::Ok : Platform::ImageDecodeStatus::Corrupt;
            if (decoded) {
                result.bitmap = std::make_shared<const Platform::Render::Bitmap>(std::move(decoded.value));
            }
            return result;
        });
        auto contents = ResTest::SampleBundles();
        // Each picture stands for one case: panel has a full description, plain has none, odd has
        // a border of five numbers, and cut stops after 40 bytes. A PNG's signature and header
        // chunk take 33 bytes, so cut has a valid start but no complete image data.
        contents.push_back(
            {"ui_common.u",
             {{"Assets/UI/panel.png", Png(48, 32)},
              {"Assets/UI/panel.png.sprite", R"({"border": [8, 6, 8, 6], "pixelsPerUnit": 50})"},
              {"Assets/UI/plain.png", Png(10, 20)},
              {"Assets/UI/odd.png", Png(10, 10)},
              {"Assets/UI/cut.png", Png(10, 10).substr(0, 40)},
              {"Assets/UI/odd.png.sprite", R"({"border": [8, 8, 8, 8, 8]})"},
              {"Assets/Fonts/Any.ttf", "font bytes"}}});
        InstallPackage(ResTest::BuildRelease(contents));
        // The source is cleared before it is installed so that nothing an earlier test read is
        // served from the new package.
        BundleAssetSource::Reset();
        BundleAssetSource::Install();
    }
    // The resolver and the decoder are set through static calls and would outlast the test. This
    // body runs before the base destructors, so they are detached first.
    ~BundleAssetSourceTest() override {
        Platform::AssetStore::SetResolver(nullptr);
        Platform::Texture2D::SetDecoder(nullptr);
        BundleAssetSource::Reset();
    }
};

TEST_F(BundleAssetSourceTest, BeforeTheManagerStartsThePackageServesAndNothingIsRecorded) {
    ASSERT_FALSE(ResManager::Initialized());
    // The name is given without the leading Assets/ folder; the error for the missing font below
    // shows the full path that was looked up.
    const auto font = BundleAssetSource::Read("Fonts/Any.ttf");
    ASSERT_TRUE(font);
    EXPECT_EQ(std::string(font->begin(), font->end()), "font bytes");
    // Reading from the package leaves no version record in the download directory and sets no
    // current manifest.
    EXPECT_FALSE(std::filesystem::exists(Downloads() / "versions.json"));
    EXPECT_EQ(ResManager::CurrentManifest(), nullptr);
    EXPECT_FALSE(BundleAssetSource::Read("Fonts/None.ttf"));
    EXPECT_EQ(log.Count(LogType::Error, "Asset 'Assets/Fonts/None.ttf': not in the installed bundles"), 1u);
}

TEST_F(BundleAssetSourceTest, SpritesCoverTheirPictureWithTheBorderTheirDescriptionGives) {
    auto* panel = engine->Assets().Find<Platform::Sprite>("UI/panel.png");
    ASSERT_NE(panel, nullptr);
    // The rectangle is the full 48 by 32 size of the picture, as the description gives no
    // rectangle of its own.
    EXPECT_EQ(panel->TextureRect(), (Platform::Rect{0, 0, 48, 32}));
    EXPECT_EQ(panel->Border(), (Platform::Vector4{8, 6, 8, 6}));
    EXPECT_FLOAT_EQ(panel->PixelsPerUnit(), 50);
    EXPECT_EQ(engine->Assets().Find<Platform::Sprite>("UI/panel.png"), panel);  // found once, then kept
    auto* plain = engine->Assets().Find<Platform::Sprite>("UI/plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->HasBorder());
    // Without a description the sprite gets 100 pixels per unit and no border.
    EXPECT_FLOAT_EQ(plain->PixelsPerUnit(), 100);
    auto* odd = engine->Assets().Find<Platform::Sprite>("UI/odd.png");
    ASSERT_NE(odd, nullptr);
    // A malformed description costs the sprite its border, not its existence: five numbers are
    // refused and logged, and the picture is still usable.
    EXPECT_FALSE(odd->HasBorder());
    EXPECT_EQ(log.Count(LogType::Error, "Sprite 'UI/odd.png': UI/odd.png.sprite: border is four sizes"), 1u);
    EXPECT_EQ(engine->Assets().Find<Platform::Sprite>("UI/none.png"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "Asset 'Assets/UI/none.png': not in the installed bundles"), 1u);
    // A picture in the bundle that does not decode is no sprite, and is named.
    EXPECT_EQ(engine->Assets().Find<Platform::Sprite>("UI/cut.png"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "'UI/cut.png' couldn't be decoded"), 1u);
}

TEST_F(BundleAssetSourceTest, OnceTheManagerRunsItsRequestsServe) {
    // Starting the manager is a routine that needs frames, so it is run to its end before the
    // source is asked again.
    ASSERT_TRUE(RunToEnd(ResManager::Initialize()));
    ASSERT_TRUE(ResManager::Initialized());
    // The full path with Assets/ is accepted as well as the short form used above.
    const auto font = BundleAssetSource::Read("Assets/Fonts/Any.ttf");
    ASSERT_TRUE(font);
    // The ten characters of "font bytes".
    EXPECT_EQ(font->size(), 10u);
    EXPECT_NE(engine->Assets().Find<Platform::Texture2D>("UI/plain.png"), nullptr);
}

}  // namespace
