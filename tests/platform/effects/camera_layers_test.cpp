// Object layers and cameras: the layer of objects in code and in scene files, cameras' culling masks
// deciding which canvases draw, captures with a mask of their own, and the render-image hook that image
// effects post-process a frame through, camera by camera in depth order.
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/camera/image_effect.h"
#include "platform/effects/effects_types.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/render_layers.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"

namespace CameraLayersTests {

using namespace UiTest;

// Adds `amount` to every red channel of the frame.
class Redden final : public ImageEffect {
  public:
    void OnRenderImage(const Render::Framebuffer& source, Render::Framebuffer& destination) override {
        destination = source;
        for (int y = 0; y < destination.Height(); ++y) {
            uint8_t* row = destination.Row(y);
            for (int x = 0; x < destination.Width(); ++x) {
                row[x * 4] = static_cast<uint8_t>(std::min(255, row[x * 4] + amount));
            }
        }
        ++calls;
    }
    int amount = 10;
    int calls = 0;
};

class Broken final : public ImageEffect {
  public:
    void OnRenderImage(const Render::Framebuffer&, Render::Framebuffer&) override {
        throw std::runtime_error("shader missing");
    }
};

class CameraLayersTest : public UiFixture {
  protected:
    CameraLayersTest() { Platform::Effects::RegisterEffectsTypes(); }

    size_t Drawn() {
        size_t n = 0;
        for (const DrawList* list : UiSystem::DrawLists()) {
            n += list->vertices.size();
        }
        return n;
    }
    // A canvas with one image, and a nested canvas (a popup) with another.
    GameObject* Screen() {
        Canvas* canvas = MakeCanvas();
        Child(canvas->GetGameObject(), "Back", {100, 100})->AddComponent<Image>();
        GameObject* popup = Child(canvas->GetGameObject(), "Popup", {50, 50});
        popup->AddComponent<Canvas>();
        Child(popup, "Panel", {40, 40})->AddComponent<Image>();
        return popup;
    }
};

TEST_F(CameraLayersTest, ObjectsCarryALayerFromCodeOrSceneFilesAndRefuseOnesOutOfRange) {
    GameObject* go = LoadScene(R"({"name": "Root", "layer": 5})");
    EXPECT_EQ(go->Layer(), 5);
    go->SetLayer(31);
    go->SetLayer(32);
    go->SetLayer(-1);
    EXPECT_EQ(go->Layer(), 31);
    EXPECT_EQ(log.Count(LogType::Error, "Root: a layer is 0 to 31, not 32"), 1u);
    SceneManager::RegisterSceneText("Bad", R"({"name": "Bad", "objects": [{"name": "X", "layer": 40}]})");
    EXPECT_FALSE(engine->LoadSceneNow("Bad"));
}

TEST_F(CameraLayersTest, LayerMasksNameTheBuiltInLayersAndTheGamesOwn) {
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_FALSE(LayerMask::SetLayerName(5, "Mine"));
    EXPECT_TRUE(LayerMask::SetLayerName(20, "Hidden"));
    EXPECT_EQ(LayerMask::LayerToName(20), "Hidden");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::GetMask({"Default", "Hidden", "Nowhere"}), (1 << 0) | (1 << 20));
}

TEST_F(CameraLayersTest, CanvasesOnLayersThatNoCameraDrawsDrawNothing) {
    GameObject* popup = Screen();
    Frame();
    EXPECT_EQ(Drawn(), 8u);  // no camera: every layer
    popup->SetLayer(20);
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->SetCullingMask(~(1 << 20));
    Frame();
    EXPECT_EQ(Drawn(), 4u);  // the popup's canvas is left out, children and all
    {
        const RenderLayers::Override only(1u << 20);
        UiSystem::ForceUpdateCanvases();
        EXPECT_EQ(Drawn(), 0u);  // the root canvas is on layer 0: nothing below it draws
    }
    camera->SetEnabled(false);
    Frame();
    EXPECT_EQ(Drawn(), 8u);
}

TEST_F(CameraLayersTest, ImageEffectsPostProcessTheFrameCameraByCameraInDepthOrder) {
    Render::Framebuffer frame(4, 2);
    frame.Clear({0, 0, 0, 255});
    EXPECT_EQ(&Camera::PostProcess(frame), &frame);  // no camera, no effect: the frame itself
    auto* near = GameObject::Create("Near")->AddComponent<Camera>();
    near->SetDepth(1);
    auto* nearEffect = near->GetGameObject()->AddComponent<Redden>();
    auto* far = GameObject::Create("Far")->AddComponent<Camera>();
    auto* first = far->GetGameObject()->AddComponent<Redden>();
    auto* second = far->GetGameObject()->AddComponent<Redden>();
    second->amount = 100;
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{far, near}));
    EXPECT_EQ(Camera::PostProcess(frame).Pixel(0, 0).r, 120);
    EXPECT_EQ(frame.Pixel(0, 0).r, 0);  // the rendered frame stays as it was
    second->SetEnabled(false);
    nearEffect->amount = 1;
    EXPECT_EQ(Camera::PostProcess(frame).Pixel(3, 1).r, 11);
    EXPECT_EQ(first->calls, 2);
    // An effect that fails is logged and passes its input on.
    far->GetGameObject()->AddComponent<Broken>();
    EXPECT_EQ(Camera::PostProcess(frame).Pixel(3, 1).r, 11);
    EXPECT_EQ(log.Count(LogType::Exception, "shader missing"), 1u);
    EXPECT_FLOAT_EQ(near->Aspect(), 800.0f / 600.0f);
    near->SetAspect(-2);
    EXPECT_FLOAT_EQ(near->Aspect(), 800.0f / 600.0f);
}

}  // namespace CameraLayersTests
