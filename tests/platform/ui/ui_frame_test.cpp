// Where the interface's work sits in the engine's frame: after every script's late update, with "will
// render canvases" first, so that whatever a script or that event changes is laid out and drawn in the
// same frame.
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/ui_behaviour.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

// Widens its target by 10 in each late update, so a box 100 wide becomes 110 in the first frame
// the mover runs. The null check covers the time before a target is assigned.
class LateMover : public MonoBehaviour {
  public:
    void LateUpdate() override {
        if (target != nullptr) {
            target->SetSizeDelta({target->SizeDelta().x + 10, 10});
        }
    }
    RectTransform* target = nullptr;
};

// Records each size change it is told of as whole units. There is no null check on the list, so it
// must be set before the first notification arrives.
class Watcher : public UIBehaviour {
  public:
    void OnRectTransformDimensionsChange() override {
        seen->push_back("size " + std::to_string(int(GetRectTransform()->GetRect().width)));
    }
    std::vector<std::string>* seen = nullptr;
};

class UiFrameTest : public UiFixture {};

TEST_F(UiFrameTest, LateUpdatesAndTheWillRenderEventAreLaidOutInTheSameFrame) {
    Canvas* canvas = MakeCanvas();
    GameObject* box = Child(canvas->GetGameObject(), "Box", {100, 10});
    box->AddComponent<Image>();
    std::vector<std::string> seen;
    box->AddComponent<Watcher>()->seen = &seen;
    // This frame leaves the list empty: the comparison below covers both frames and expects
    // entries from the second one alone.
    Frame();
    GameObject::Create("Mover")->AddComponent<LateMover>()->target = RectOf(box);
    const EventHandle handle = Canvas::WillRenderCanvases().Add([&seen, box] {
        seen.push_back("will render " + std::to_string(int(RectOf(box)->SizeDelta().x)));
        // The late update has already made the width 110, so this sets 111. The watcher reports
        // 111 and never 110, which shows that layout ran once, after both changes.
        RectOf(box)->SetSizeDelta({RectOf(box)->SizeDelta().x + 1, 10});
    });
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"will render 110", "size 111"}));
    // Vertices 0 and 2 lie on opposite vertical edges of the quad, so their distance in x is the
    // width that was drawn.
    EXPECT_FLOAT_EQ(canvas->GetDrawList().vertices[2].x - canvas->GetDrawList().vertices[0].x, 111);
    // The handler holds a reference to a local list and outlives this function unless it is
    // removed here.
    Canvas::WillRenderCanvases().Remove(handle);
}

TEST_F(UiFrameTest, AThrowingWillRenderHandlerIsLoggedAndTheFrameGoesOn) {
    Canvas* canvas = MakeCanvas();
    Child(canvas->GetGameObject(), "Box", {10, 10})->AddComponent<Image>();
    const EventHandle handle =
        Canvas::WillRenderCanvases().Add([] { throw std::runtime_error("render hook broke"); });
    Frame();
    Canvas::WillRenderCanvases().Remove(handle);
    EXPECT_EQ(log.Count(LogType::Exception, "render hook broke"), 1u);
    // One image gives a quad of four vertices, so the canvas was still built after the handler
    // threw.
    EXPECT_EQ(canvas->GetDrawList().vertices.size(), 4u);
}

}  // namespace
}  // namespace UiTest
