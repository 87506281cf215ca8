// Raycasts over canvases (order and what blocks) and the pointer event sequences that injected input
// produces.
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_dispatcher.h"
#include "platform/ui/rect_mask_2d.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

using Events = std::vector<std::string>;

// Writes "<object>:<event>" for every pointer event it gets.
class Noter : public UIBehaviour {
  public:
    // Borrowed from the fixture and set by Record. Note uses it without a check, so it has to be
    // set before the first event arrives.
    Events* events = nullptr;

  protected:
    // All recorders of a test write to one list, so it shows the order of events between objects
    // as well as within one.
    void Note(const std::string& what) { events->push_back(GetGameObject()->Name() + ":" + what); }
};

// A tappable element: enter, exit, down, up, click, scroll.
class Recorder : public Noter,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IScrollHandler {
  public:
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    // The count goes into the text, which tells a single click ("click1") from a double one
    // ("click2").
    void OnPointerClick(PointerEventData& data) override { Note("click" + std::to_string(data.clickCount)); }
    void OnScroll(PointerEventData& data) override {
        // The delta is cut to a whole number, so tests scroll by whole steps: 2 is written as
        // "scroll2".
        Note("scroll" + std::to_string(int(data.scrollDelta.y)));
    }
};

// A draggable area, as a scroll view is: enter, exit and the drag events.
class DragRecorder : public Noter,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
  public:
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
};

// Only clicks.
class Clicker : public UIBehaviour, public IPointerClickHandler {
  public:
    // Throws before counting, so a failing handler leaves its own count at 0.
    void OnPointerClick(PointerEventData&) override {
        if (fail) {
            throw std::runtime_error("click handler broke");
        }
        ++clicks;
    }
    int clicks = 0;
    bool fail = false;
};

class PointerEventsTest : public UiFixture {
  protected:
    // The base fixture is built before this initialiser runs, so MakeCanvas can already rely on
    // it.
    PointerEventsTest() : canvas(MakeCanvas()) {}

    // An image at a screen centre (the canvas's origin is the screen's centre, 400, 300).
    Image* Box(GameObject* parent, const std::string& name, Vector2 size, Vector2 position = {}) {
        // The position is the offset from the parent: {-150, 0} directly under the canvas is (250,
        // 300) on the screen.
        return Child(parent, name, size, position)->AddComponent<Image>();
    }

    // Points the recorder at the shared list right after adding it, before a frame can send it
    // anything. An object may get several recorders, and each writes its own entry.
    template <typename R = Recorder>
    R* Record(GameObject* go) {
        auto* recorder = go->AddComponent<R>();
        recorder->events = &events;
        return recorder;
    }

    // Asks the raycaster directly, with no pointer input involved, and keeps the order of the
    // hits: the first name is the topmost object.
    std::vector<std::string> HitNames(Vector2 screen) {
        std::vector<RaycastResult> hits;
        GraphicRaycaster::RaycastAll(screen, hits);
        std::vector<std::string> names;
        for (const RaycastResult& hit : hits) {
            names.push_back(hit.gameObject->Name());
        }
        return names;
    }

    Canvas* canvas;
    Events events;
};

// Back spans x 300 to 500, Front 350 to 450 and Glass 375 to 425. Ghost spans 200 to 600 and is
// drawn over the first three, so it would show up at every point but (10, 10) if its group did not
// let rays through.
TEST_F(PointerEventsTest, RaycastsFindTheTopmostFirstAndSkipWhatDoesNotBlock) {
    GameObject* root = canvas->GetGameObject();
    Box(root, "Back", {200, 200});
    Box(root, "Front", {100, 100});
    Box(root, "Glass", {50, 50})->SetRaycastTarget(false);
    GameObject* ghosts = Child(root, "Ghosts", {400, 400});
    ghosts->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    Box(ghosts, "Ghost", {400, 400});
    Canvas* overlay = MakeCanvas("Overlay", 10);
    Box(overlay->GetGameObject(), "Popup", {20, 20}, {-150, 0});
    Frame();
    EXPECT_EQ(HitNames({400, 300}), (std::vector<std::string>{"Front", "Back"}));
    // 80 to the right of the centre is past Front's edge at 450 but still inside Back's at 500.
    EXPECT_EQ(HitNames({480, 300}), (std::vector<std::string>{"Back"}));
    EXPECT_EQ(HitNames({250, 300}), (std::vector<std::string>{"Popup"}));
    EXPECT_TRUE(HitNames({10, 10}).empty());
    // Siblings draw in order: moving the front box first puts it behind the back one.
    root->FindChild("Front")->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(root->FindChild("Front")->GetTransform()->GetSiblingIndex(), 0);
    // No frame has run since the move: a raycast goes by the sibling order of the moment.
    EXPECT_EQ(HitNames({400, 300}), (std::vector<std::string>{"Back", "Front"}));
    // A canvas without a raycaster is not hit at all.
    Object::DestroyImmediate(overlay->GetComponent<GraphicRaycaster>());
    // DestroyImmediate takes effect at once, so no frame is needed here either. Ghost lies under
    // this point too and still lets it through.
    EXPECT_TRUE(HitNames({250, 300}).empty());
}

// Each point is chosen so that the plain, unmasked and unturned rectangle would give the other
// answer. Row spans x 250 to 550, but its view shows only 350 to 450. Turned would span x 350 to
// 450 and y 445 to 455 if it lay flat, which misses (400, 490) and holds (440, 450).
TEST_F(PointerEventsTest, MasksAndRotationsShapeWhatIsHit) {
    GameObject* root = canvas->GetGameObject();
    GameObject* view = Child(root, "View", {100, 100});
    // The view has a mask but no graphic, so it clips its children without being a hit itself.
    view->AddComponent<RectMask2D>();
    Box(view, "Row", {300, 20});
    GameObject* turned = Box(root, "Turned", {100, 10}, {0, 150})->GetGameObject();
    turned->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    GameObject* flipped = Box(root, "Flipped", {40, 40}, {200, 0})->GetGameObject();
    // Half a turn about the vertical axis leaves the box on the same square, x 580 to 620, so only
    // the side it shows can keep (600, 300) from hitting it.
    flipped->GetTransform()->SetLocalEulerAngles({0, 180, 0});
    Frame();
    EXPECT_EQ(HitNames({420, 300}), (std::vector<std::string>{"Row"}));
    EXPECT_TRUE(HitNames({520, 300}).empty());  // the row goes on, but outside the view
    // Turned upright: 10 wide and 100 high.
    EXPECT_EQ(HitNames({400, 490}), (std::vector<std::string>{"Turned"}));
    EXPECT_TRUE(HitNames({440, 450}).empty());
    // Seen from behind: not hit.
    EXPECT_TRUE(HitNames({600, 300}).empty());
}

// The pointer of a tap does not stay over the button: the release ends with an exit, in the same
// frame as the click. A pointer that only moves keeps hovering, as a later test shows.
TEST_F(PointerEventsTest, ATapSendsEnterDownUpClickAndExit) {
    Record(Box(canvas->GetGameObject(), "Ok", {100, 50})->GetGameObject());
    Frame();
    InputSource::PointerDown({400, 300});
    Frame();
    EXPECT_EQ(events, (Events{"Ok:enter", "Ok:down"}));
    InputSource::PointerUp({400, 300});
    Frame();
    EXPECT_EQ(events, (Events{"Ok:enter", "Ok:down", "Ok:up", "Ok:click1", "Ok:exit"}));
    // A second tap soon after counts as a double click.
    events.clear();
    // Press and release are queued together and handled in order within one frame, so even the
    // shortest tap loses neither.
    InputSource::PointerDown({400, 300});
    InputSource::PointerUp({400, 300});
    Frame();
    EXPECT_EQ(events, (Events{"Ok:enter", "Ok:down", "Ok:up", "Ok:click2", "Ok:exit"}));
}

TEST_F(PointerEventsTest, ReleasingElsewhereIsNoClick) {
    GameObject* root = canvas->GetGameObject();
    Record(Box(root, "A", {50, 50}, {-100, 0})->GetGameObject());
    Record(Box(root, "B", {50, 50}, {100, 0})->GetGameObject());
    Frame();
    InputSource::PointerDown({300, 300});
    InputSource::PointerUp({500, 300});
    Frame();
    // The release first moves the pointer from A to B, which gives the exit and the enter. The up
    // then goes to A, where the press was, and since the release is over another object neither
    // gets a click. The last exit is the pointer leaving B.
    EXPECT_EQ(events, (Events{"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}));
}

// The item only takes clicks, so a press on it finds its drag handler further up, in the list. The
// list hears enter for the same reason: being over a child counts as being over the parent.
TEST_F(PointerEventsTest, DraggingPastTheThresholdBeginsADragThatCancelsTheClick) {
    GameObject* root = canvas->GetGameObject();
    GameObject* list = Box(root, "List", {300, 300})->GetGameObject();
    Record<DragRecorder>(list);
    GameObject* item = Box(list, "Item", {100, 50})->GetGameObject();
    auto* clicker = item->AddComponent<Clicker>();
    Frame();
    InputSource::PointerDown({400, 300});
    InputSource::PointerMove({400, 305});  // within the threshold
    Frame();
    EXPECT_EQ(events, (Events{"List:enter"}));
    // 40 from the press point is past the threshold, where the 5 before was not. This move gives
    // both the begin and the first drag; the next gives the second drag.
    InputSource::PointerMove({400, 340});
    InputSource::PointerMove({400, 360});
    InputSource::PointerUp({400, 360});
    Frame();
    // The list is also what lies under the release at y 360, so it gets the drop of its own drag,
    // and it gets it before the end.
    EXPECT_EQ(events, (Events{"List:enter", "List:begin", "List:drag", "List:drag", "List:drop", "List:end",
                              "List:exit"}));
    EXPECT_EQ(clicker->clicks, 0);
    // Without moving, the press on the item is a click on it.
    InputSource::PointerDown({400, 300});
    InputSource::PointerUp({400, 300});
    Frame();
    EXPECT_EQ(clicker->clicks, 1);
}

// Press and release are both inside the card, y 250 to 350, so the drag alone is what holds the
// click back. Unlike in the test above, the object pressed is also the one dragged.
TEST_F(PointerEventsTest, AnObjectDraggedIsNotClickedWhenReleased) {
    GameObject* card = Box(canvas->GetGameObject(), "Card", {100, 100})->GetGameObject();
    Record(card);
    Record<DragRecorder>(card);
    Frame();
    InputSource::PointerDown({400, 300});
    InputSource::PointerMove({400, 330});
    InputSource::PointerUp({400, 330});
    Frame();
    // Each component that handles an event gets it: both recorders write enter and exit, hence the
    // pairs. Down and up come from the Recorder, the drag events from the DragRecorder. Note that
    // up comes before drop and end.
    EXPECT_EQ(events, (Events{"Card:enter", "Card:enter", "Card:down", "Card:begin", "Card:drag", "Card:up",
                              "Card:drop", "Card:end", "Card:exit", "Card:exit"}));
}

TEST_F(PointerEventsTest, AHoveringPointerEntersAndLeavesAsTheInterfaceMovesUnderIt) {
    GameObject* panel = Box(canvas->GetGameObject(), "Panel", {200, 200})->GetGameObject();
    Record(panel);
    GameObject* badge = Box(panel, "Badge", {20, 20})->GetGameObject();
    Record(badge);
    Frame();
    InputSource::PointerMove({400, 300}, 3);
    Frame();
    // Enter goes from the innermost object outwards, the badge first and then the panel that holds
    // it.
    EXPECT_EQ(events, (Events{"Badge:enter", "Panel:enter"}));
    EXPECT_TRUE(PointerDispatcher::IsPointerOverGameObject(3));
    // The badge moves away; the pointer is over the panel alone: the badge hears exit, the panel nothing.
    RectOf(badge)->SetAnchoredPosition({80, 80});
    // No input is queued for this frame: the hover is worked out again at the pointer's last
    // position. The badge is now at x 470 to 490, away from the pointer at 400.
    Frame();
    EXPECT_EQ(events, (Events{"Badge:enter", "Panel:enter", "Badge:exit"}));
    // The scroll goes to what is under the pointer now, which is the panel since the badge has
    // left.
    InputSource::Scroll({400, 300}, {0, 2}, 3);
    Frame();
    EXPECT_EQ(events.back(), "Panel:scroll2");
}

// The badge has no recorder, so the panel's enter comes from the pointer being over its child.
// When that child goes, the pointer is still over the panel, and the panel must hear neither a
// second enter nor an early exit.
TEST_F(PointerEventsTest, WhenTheHoveredObjectIsDestroyedItsParentIsNotEnteredTwice) {
    GameObject* panel = Box(canvas->GetGameObject(), "Panel", {200, 200})->GetGameObject();
    Record(panel);
    GameObject* badge = Box(panel, "Badge", {20, 20})->GetGameObject();
    Frame();
    InputSource::PointerMove({400, 300}, 1);
    Frame();
    EXPECT_EQ(events, (Events{"Panel:enter"}));
    Object::Destroy(badge);
    // Two frames, so that at least one handles the pointer with the badge already gone.
    Frame();
    Frame();
    // Outside the panel, which starts at x 300. This is the one move that may bring an exit.
    InputSource::PointerMove({10, 10}, 1);
    Frame();
    EXPECT_EQ(events, (Events{"Panel:enter", "Panel:exit"}));
}

// The broken handler is added first, so the working one gets its click only if the exception is
// caught for each handler and not for the whole event.
TEST_F(PointerEventsTest, AFailingHandlerIsLoggedAndInputGoesOn) {
    GameObject* go = Box(canvas->GetGameObject(), "Ok", {100, 50})->GetGameObject();
    auto* broken = go->AddComponent<Clicker>();
    broken->fail = true;
    auto* working = go->AddComponent<Clicker>();
    Frame();
    InputSource::PointerDown({400, 300});
    InputSource::PointerUp({400, 300});
    Frame();
    EXPECT_EQ(working->clicks, 1);
    EXPECT_EQ(log.Count(LogType::Exception, "click handler broke"), 1u);
}

TEST_F(PointerEventsTest, TheEventSystemsThresholdAppliesAndBadInputIsRefused) {
    // The threshold is a setting of the EventSystem component: with 50, the move of 40 that began
    // a drag in an earlier test is still part of a press.
    GameObject::Create("Events")->AddComponent<EventSystem>()->SetPixelDragThreshold(50);
    GameObject* list = Box(canvas->GetGameObject(), "List", {300, 300})->GetGameObject();
    Record<DragRecorder>(list);
    Frame();
    InputSource::PointerDown({400, 300});
    InputSource::PointerMove({400, 340});
    Frame();
    EXPECT_EQ(events, (Events{"List:enter"}));
    // 60 from the press point, though only 20 from the last move: the distance is measured from
    // the press.
    InputSource::PointerMove({400, 360});
    Frame();
    EXPECT_EQ(events.back(), "List:drag");
    // A position that is not a number is refused by the call itself, which returns false and logs
    // before any frame runs.
    EXPECT_FALSE(InputSource::PointerMove({std::nanf(""), 0}));
    EXPECT_EQ(log.Count(LogType::Error, "Pointer input refused"), 1u);
    // The queue is empty after the last frame, so exactly five moves are over the limit. They are
    // dropped with one log line between them, not one each.
    for (size_t i = 0; i < InputSource::MAX_QUEUED + 5; ++i) {
        InputSource::PointerMove({400, 360});
    }
    EXPECT_EQ(InputSource::Pending(), InputSource::MAX_QUEUED);
    EXPECT_EQ(log.Count(LogType::Error, "Pointer input dropped"), 1u);
    // One frame takes the whole queue, even a full one.
    Frame();
    EXPECT_EQ(InputSource::Pending(), 0u);
}

}  // namespace
}  // namespace UiTest
