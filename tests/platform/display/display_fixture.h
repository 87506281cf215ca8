// The interface drawn for real in tests: a small screen, the display installed with fonts read from files
// (DejaVu Sans under the name the shell's default font has, and any font a test adds), the picture
// decoder, and helpers for sprites over deterministic pictures.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display_pipeline.h"
#include "platform/display/font_library.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/render/image_codec.h"
#include "platform/render/render_fixtures.h"
#include "platform/ui/ui_fixture.h"

namespace DisplayTest {

using namespace Platform;
using namespace Platform::UI;

class DisplayFixture : public UiTest::UiFixture {
  protected:
    explicit DisplayFixture(int width = 160, int height = 120, Display::DisplayOptions options = {}) {
        ScreenMetrics::ConfigureDisplay(width, height);
        files[Display::FontLibrary::DEFAULT_FONT] = RenderFixtures::ReadBytes(RenderFixtures::DEJAVU);
        Reinstall(options);
    }
    ~DisplayFixture() override { Display::DisplayPipeline::Uninstall(); }

    // A new display with other options (ones that need the fixture's directory).
    void Reinstall(const Display::DisplayOptions& options) {
        std::string error;
        display = Display::DisplayPipeline::Install(
            options,
            [this](std::string_view name) -> std::optional<std::vector<uint8_t>> {
                const auto found = files.find(std::string(name));
                if (found == files.end()) {
                    return std::nullopt;
                }
                return found->second;
            },
            &error);
        EXPECT_NE(display, nullptr) << error;
    }

    // A sprite over a deterministic picture, registered under `name`.
    Sprite* MakeSprite(const std::string& name, int width, int height, bool opaque, uint32_t seed,
                       Vector4 border = {}) {
        auto bitmap =
            std::make_shared<const Render::Bitmap>(RenderFixtures::Pattern(width, height, opaque, seed));
        Texture2D* texture = Texture2D::FromBitmap(bitmap, name);
        Sprite* sprite =
            Sprite::Create(texture, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                           {0.5f, 0.5f}, 100, border);
        engine->Assets().Register(name, sprite->shared_from_this());
        return sprite;
    }

    // A bitmap font of `size` pixels under `name` (".json", its sheet beside it as ".png"): the capital
    // letters and the digits, each a white box of half the size's width, advancing 0.6 of the size,
    // lines 1.25 of it apart.
    void AddBitmapFont(const std::string& name, int size) {
        const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        const int box = size / 2;
        Render::Bitmap sheet(box * static_cast<int>(chars.size()), size);
        std::fill(sheet.rgba.begin(), sheet.rgba.end(), uint8_t{255});
        std::string json = "{\"size\": " + std::to_string(size) +
                           ", \"lineHeight\": " + std::to_string(size * 5 / 4) +
                           ", \"ascent\": " + std::to_string(size) + ", \"glyphs\": [";
        for (size_t i = 0; i < chars.size(); ++i) {
            json += (i > 0 ? ", " : "") + std::string("{\"char\": \"") + chars[i] +
                    "\", \"x\": " + std::to_string(static_cast<int>(i) * box) +
                    ", \"y\": 0, \"width\": " + std::to_string(box) +
                    ", \"height\": " + std::to_string(size) +
                    ", \"xOffset\": 0, \"yOffset\": 0, \"advance\": " + std::to_string(size * 3 / 5) + "}";
        }
        json += "]}";
        files[name] = std::vector<uint8_t>(json.begin(), json.end());
        files[name.substr(0, name.size() - 5) + ".png"] =
            Render::ImageCodec::Encode(sheet, Render::ImageFormat::Png).value;
    }

    // Draws the frame now (whether or not anything looks at it) and returns it.
    Render::Bitmap Draw() {
        display->DrawNow();
        return display->Renderer().Frame().ToBitmap();
    }

    std::map<std::string, std::vector<uint8_t>> files;
    Display::DisplayPipeline* display = nullptr;
};

}  // namespace DisplayTest
