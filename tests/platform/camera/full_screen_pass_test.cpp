// Full-screen passes: shaders registered by name run over a whole frame with a material's vectors,
// colours and textures; a material without such a shader copies the frame; textures written pixel by
// pixel show the writes only once applied.
#include <limits>

#include <gtest/gtest.h>

#include "platform/camera/graphics.h"
#include "platform/engine/material.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture2d.h"
#include "support/engine_fixture.h"

namespace FullScreenPassTests {
namespace {

using namespace Platform;

class FullScreenPassTest : public TestSupport::EngineTest {
  protected:
    ~FullScreenPassTest() override { Shader::RegisterPass("Test/Tint", nullptr); }

    static Render::Framebuffer Grey() {
        Render::Framebuffer frame(4, 3);
        frame.Clear({100, 100, 100, 255});
        return frame;
    }
};

TEST_F(FullScreenPassTest, ARegisteredPassWritesTheFrameFromTheMaterialsValues) {
    EXPECT_EQ(Shader::Find("Test/Tint"), nullptr);
    Shader::RegisterPass("Test/Tint", [](const Material& m, const Render::Framebuffer& source,
                                         Render::Framebuffer& destination) {
        destination = source;
        const Color c = m.GetColor("_Tint");
        destination.Clear(Color32::FromColor(c));
        EXPECT_EQ(m.GetTexture("_Lookup")->Width(), 2);
    });
    const std::shared_ptr<Shader> shader = Shader::Find("Test/Tint");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->Kind(), ShaderKind::FullScreen);
    Material* material = Material::Create(shader);
    material->SetColor("_Tint", {1, 0, 0, 1});
    material->SetTexture("_Lookup", Texture2D::Create(2, 1));
    Render::Framebuffer out;
    Graphics::Blit(Grey(), out, material);
    EXPECT_EQ(out.Pixel(1, 1).r, 255);
    EXPECT_EQ(out.Pixel(1, 1).g, 0);

    // Without a material, or with a shader that draws batches, the frame is copied.
    Render::Framebuffer copied;
    Graphics::Blit(Grey(), copied, nullptr);
    EXPECT_EQ(copied.Pixel(3, 2).g, 100);
    Graphics::Blit(Grey(), copied, Material::Create(nullptr));
    EXPECT_EQ(copied.Pixel(0, 0).r, 100);

    Shader::RegisterPass("Test/Tint", nullptr);  // taken out; the material made keeps its shader
    EXPECT_EQ(Shader::Find("Test/Tint"), nullptr);
    Graphics::Blit(Grey(), out, material);
    EXPECT_EQ(out.Pixel(0, 0).r, 255);
}

TEST_F(FullScreenPassTest, MaterialsKeepVectorsColoursAndTexturesByNameAndCopyThem) {
    Material* material = Material::Create(nullptr);
    EXPECT_FALSE(material->HasProperty("_Params1"));
    EXPECT_FLOAT_EQ(material->GetVector("_Params1").x, 0);
    EXPECT_EQ(material->GetTexture("_GradTex"), nullptr);
    material->SetVector("_Params1", {1, 2, 3, 4});
    material->SetVector("_Params1", {5, 6, 7, 8});
    material->SetColor("_Color", {0, 1, 0, 1});  // the tint
    Texture2D* texture = Texture2D::Create(1, 1);
    material->SetTexture("_MainTex", texture);  // the main texture
    material->SetTexture("_GradTex", texture);
    EXPECT_TRUE(material->HasProperty("_Params1"));
    EXPECT_FLOAT_EQ(material->GetVector("_Params1").w, 8);
    EXPECT_FLOAT_EQ(material->GetColor().g, 1);
    EXPECT_EQ(material->MainTexture(), texture);
    const Material* copy = Material::Copy(*material);
    EXPECT_FLOAT_EQ(copy->GetVector("_Params1").z, 7);
    EXPECT_EQ(copy->GetTexture("_GradTex"), texture);
    Object::DestroyImmediate(texture);
    EXPECT_EQ(copy->GetTexture("_GradTex"), nullptr);  // a destroyed texture is no longer named
}

TEST_F(FullScreenPassTest, WrittenPixelsShowOnceAppliedClampedToTheByteRange) {
    Texture2D* texture = Texture2D::Create(3, 2);
    texture->SetPixel(0, 1, {1, 0.5f, 0, 1});
    texture->SetPixel(5, 0, {1, 1, 1, 1});  // outside: ignored
    texture->SetPixel(-1, 0, {1, 1, 1, 1});
    texture->SetPixel(2, 0, {1.7f, -0.3f, std::numeric_limits<float>::quiet_NaN(), 1});
    EXPECT_EQ(texture->GetPixel(0, 1).a, 0);  // not applied yet
    texture->Apply();
    EXPECT_FLOAT_EQ(texture->GetPixel(0, 1).r, 1);
    EXPECT_NEAR(texture->GetPixel(0, 1).g, 128 / 255.0f, 1e-6);
    const Color clamped = texture->GetPixel(2, 0);
    EXPECT_FLOAT_EQ(clamped.r, 1);
    EXPECT_FLOAT_EQ(clamped.g, 0);
    EXPECT_FLOAT_EQ(clamped.b, 0);
    EXPECT_EQ(texture->GetPixel(1, 0).a, 0);
}

}  // namespace
}  // namespace FullScreenPassTests
