// A running engine with the interface's types registered, a screen of a known size and helpers to build
// interface trees in code or from scene text.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen_metrics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/input_source.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"
#include "support/engine_fixture.h"

namespace UiTest {

using namespace Platform;
using namespace Platform::UI;

class UiFixture : public TestSupport::EngineTest {
  protected:
    UiFixture() {
        RegisterUiTypes();
        ScreenMetrics::ConfigureDisplay(800, 600);
        InputSource::Clear();
    }
    ~UiFixture() override {
        InputSource::Clear();
        ScreenMetrics::Reset();
    }

    // A root overlay canvas (with a raycaster) covering the screen.
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        go->AddComponent<GraphicRaycaster>();
        return canvas;
    }

    // A child with a rectangle transform: point anchors at `anchor`, the given size and position.
    static GameObject* Child(GameObject* parent, const std::string& name, Vector2 size, Vector2 position = {},
                             Vector2 anchor = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name);
        go->SetParent(parent);
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return go;
    }

    static RectTransform* RectOf(GameObject* go) { return dynamic_cast<RectTransform*>(go->GetTransform()); }

    GameObject* LoadScene(const std::string& objects, const std::string& root = "Root") {
        SceneManager::RegisterSceneText("Screen", R"({"name": "Screen", "objects": [)" + objects + "]}");
        EXPECT_TRUE(engine->LoadSceneNow("Screen"));
        return GameObject::Find(root);
    }
};

}  // namespace UiTest
