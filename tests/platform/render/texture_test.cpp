#include "platform/render/texture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/render/framebuffer.h"
#include "platform/render/render_fixtures.h"

namespace {

using namespace Platform;
using namespace Platform::Render;
using namespace RenderFixtures;

// A script asking for a 40000 x 40000 texture (6.4 GB) gets an empty one, and nothing is allocated.
TEST(RenderTextureTest, RefusesSizesBeyondTheLimitsWithoutAllocating) {
    const long before = PeakResidentKilobytes();
    for (const auto& [w, h] :
         {std::pair{40000, 40000}, std::pair{16385, 4}, std::pair{-3, 10}, std::pair{0, 0}}) {
        EXPECT_TRUE(Texture(w, h).Empty()) << w << "x" << h;
        EXPECT_EQ(Framebuffer(w, h).Width(), 0) << w << "x" << h;
    }
    Texture grown(4, 4);
    grown.Resize(40000, 40000);
    EXPECT_TRUE(grown.Empty());
    EXPECT_LT(PeakResidentKilobytes() - before, 64 * 1024);
    Bitmap lying(3, 3);
    lying.rgba.resize(5);
    EXPECT_TRUE(Texture(lying).Empty());
}

TEST(RenderTextureTest, KeepsPremultipliedPixelsAndKnowsWhenItIsOpaque) {
    const Bitmap opaque = Pattern(7, 5, true);
    const Texture solid(opaque);
    EXPECT_TRUE(solid.IsOpaque());
    EXPECT_EQ(solid.ToBitmap().rgba, opaque.rgba);
    const Bitmap clear = Pattern(9, 6, false);
    Texture mixed(clear);
    EXPECT_FALSE(mixed.IsOpaque());
    // Premultiplied storage loses colour precision where alpha is low; never more than 255 / (2 alpha).
    const Bitmap back = mixed.ToBitmap();
    for (size_t i = 0; i < clear.rgba.size(); i += 4) {
        const int a = clear.rgba[i + 3];
        EXPECT_EQ(back.rgba[i + 3], a);
        for (size_t c = 0; c < 3 && a > 0; ++c) {
            EXPECT_LE(std::abs(int{back.rgba[i + c]} - int{clear.rgba[i + c]}), 128 / a + 1);
        }
    }
    // Writes change the generation, and a partial write updates the edge padding that sampling reads.
    const uint64_t generation = mixed.Generation();
    Bitmap red(2, 2);
    for (size_t i = 0; i < red.rgba.size(); i += 4) {
        red.rgba[i] = red.rgba[i + 3] = 255;
    }
    mixed.Write(red, 7, 4);
    EXPECT_GT(mixed.Generation(), generation);
    EXPECT_EQ(mixed.Row(5)[9 * 4], 255);      // the padding column beside the last texel
    EXPECT_EQ(mixed.Row(6)[9 * 4 + 3], 255);  // the padding row, its last texel
    // Writes that fall outside are cut, not written past the texture.
    mixed.Write(red, -1, -1);
    mixed.Write(red, 100, 100);
    EXPECT_EQ(mixed.Row(0)[0], 255);
}

}  // namespace
