// Layout of rectangle transforms against hand-computed cases, the lazy layout pass and its size signal,
// and the refusal of values that would break layout.
#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/ui_behaviour.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

// Compares each field within a thousandth, since layout adds and multiplies floats. The label
// names the case in a failure, which a table of cases needs.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

// Takes the x and y of a 3D point; z is left out of the comparison.
void ExpectPoint(Vector3 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

// Counts the calls it gets, so a test can tell one signal from two, and a signal from none.
class SizeWatcher : public UIBehaviour {
  public:
    void OnRectTransformDimensionsChange() override { ++changes; }
    void OnTransformParentChanged() override { ++parentChanges; }
    int changes = 0;
    int parentChanges = 0;
};

class RectTransformTest : public UiFixture {
  protected:
    // A 400 x 200 parent with its pivot at the centre: its rectangle is (-200, -100, 400, 200).
    RectTransformTest() { parent = Child(MakeCanvas()->GetGameObject(), "Parent", {400, 200}); }
    GameObject* parent = nullptr;
};

// A size is the parent's size times the span of the anchors, plus sizeDelta. The rectangle is
// given from its own pivot, so its corner is minus the pivot times the size. The local position is
// the point between the anchors that the pivot picks, in the parent's rectangle, plus the anchored
// position.
TEST_F(RectTransformTest, LaysOutAgainstTheParentsRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Rect rect;
        Vector2 localPosition;
    };
    // The half-width band, worked through: its width is 400 * (0.75 - 0.25) + 10 = 210 and its
    // height 200 * 1 + 0 = 200. The pivot (0, 0.5) puts the corner at (0, -100). The pivot's x of
    // 0 picks the left anchor, so the local x is -200 + 0.25 * 400 = -100.
    const std::vector<Case> cases = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {-50, -25, 100, 50},
         {0, 0}},
        {"bottom-left point", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {0, 0, 100, 50}, {-190, -80}},
        {"stretched inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-190, -95, 380, 190}, {0, 0}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, -5}, {-200, -40, 400, 40}, {0, 95}},
        {"top-right pivot", {1, 1}, {1, 1}, {1, 0}, {60, 30}, {-10, -10}, {-60, 0, 60, 30}, {190, 90}},
        {"half-width band",
         {0.25f, 0},
         {0.75f, 1},
         {0, 0.5f},
         {10, 0},
         {0, 0},
         {0, -100, 210, 200},
         {-100, 0}},
    };
    for (const Case& c : cases) {
        // Starts with no size; the setters below give all five values, so no case rests on the
        // defaults of Child.
        RectTransform* rect = RectOf(Child(parent, c.name, {}));
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetAnchoredPosition(c.position);
        // Right before the pass and after it.
        ExpectRect(rect->GetRect(), c.rect, c.name);
        // No frame has run for these values yet: reading a rectangle or a position works the
        // layout out on demand. The pass must then arrive at the same numbers.
        ExpectPoint(rect->LocalPosition(), c.localPosition, c.name);
        Frame();
        ExpectRect(rect->GetRect(), c.rect, c.name);
        ExpectPoint(rect->LocalPosition(), c.localPosition, c.name);
    }
}

TEST_F(RectTransformTest, WorldCornersFollowTheCanvasScale) {
    Canvas* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    RectTransform* rect = RectOf(Child(canvas->GetGameObject(), "Box", {100, 50}, {10, 20}));
    Frame();
    // The corners go round from the bottom left by way of the top left. The box's centre is (400 +
    // 10, 300 + 20), so it reaches from 360 to 460 and from 295 to 345.
    const auto corners = rect->GetWorldCorners();
    ExpectPoint(corners[0], {360, 295}, "bottom left");
    ExpectPoint(corners[1], {360, 345}, "top left");
    ExpectPoint(corners[2], {460, 345}, "top right");
    ExpectPoint(corners[3], {460, 295}, "bottom right");
    // Twice the pixels per unit: the 800 x 600 screen is 400 x 300 units.
    canvas->SetScaleFactor(2);
    Frame();
    ExpectRect(RectOf(canvas->GetGameObject())->GetRect(), {-200, -150, 400, 300}, "canvas");
    // The offset is scaled along with the size: the centre is now (400 + 2 * 10, 300 + 2 * 20) =
    // (420, 340), and the box is 200 x 100 pixels around it.
    const auto scaled = rect->GetWorldCorners();
    ExpectPoint(scaled[0], {320, 290}, "scaled bottom left");
    ExpectPoint(scaled[2], {520, 390}, "scaled top right");
    // Local corners are in the rectangle's own units, so the canvas scale leaves them as they
    // were.
    const auto local = rect->GetLocalCorners();
    ExpectPoint(local[0], {-50, -25}, "local bottom left");
    ExpectPoint(local[2], {50, 25}, "local top right");
}

// Each helper sets a size or an edge and turns it into sizeDelta and a position for the anchors in
// use, so the results are checked as rectangles and edges.
TEST_F(RectTransformTest, SizingHelpersWorkFromTheAnchors) {
    RectTransform* rect = RectOf(Child(parent, "Box", {}));
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    // The anchors already span the parent's 400, so a width of 300 is stored as a difference of
    // -100.
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, -100);
    EXPECT_FLOAT_EQ(rect->GetRect().width, 300);

    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
    // The offsets run from each anchor to its corner: the left edge is at -200 + 10 and the right
    // at 200 - 30, so the width is 360 and the middle is at x -10. In height it is -80 to 60,
    // which makes 140 around -10.
    ExpectRect(rect->GetRect(), {-180, -70, 360, 140}, "offsets");
    ExpectPoint(rect->LocalPosition(), {-10, -10}, "offsets");
    EXPECT_EQ(rect->OffsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rect->OffsetMax(), (Vector2{-30, -40}));

    // 10 units in from the parent's left edge, 100 wide.
    rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 100);
    // The rectangle is measured from the pivot, so an edge in the parent's space is the local
    // position plus the rectangle's own edge: -200 + 10 = -190 here, and 100 - 5 = 95 for the top
    // below.
    const float left = rect->LocalPosition().x + rect->GetRect().XMin();
    EXPECT_NEAR(left, -190, 1e-3);
    EXPECT_NEAR(rect->GetRect().width, 100, 1e-3);
    rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
    const float top = rect->LocalPosition().y + rect->GetRect().YMax();
    EXPECT_NEAR(top, 95, 1e-3);
}

TEST_F(RectTransformTest, TheLayoutPassSignalsEachChangedRectangleOncePerFrame) {
    GameObject* go = Child(parent, "Stretched", {-20, -20});
    RectTransform* rect = RectOf(go);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    auto* watcher = go->AddComponent<SizeWatcher>();
    int events = 0;
    rect->SizeChanged().Add([&events] { ++events; });
    Frame();
    EXPECT_FALSE(rect->IsLayoutDirty());
    // The first pass signals too, so later counts are taken from here. The watcher and the event
    // were both added before that pass, which is why one base serves both.
    const int first = watcher->changes;

    // Two changes of the parent before a frame: one signal, in the frame's pass.
    RectOf(parent)->SetSizeDelta({500, 200});
    RectOf(parent)->SetSizeDelta({600, 200});
    // A change of the parent marks the stretched child as well, but nothing is signalled until the
    // pass.
    EXPECT_TRUE(rect->IsLayoutDirty());
    EXPECT_EQ(watcher->changes, first);
    Frame();
    EXPECT_EQ(watcher->changes, first + 1);
    EXPECT_EQ(events, first + 1);
    // Only the last size counts: 600 - 20.
    EXPECT_FLOAT_EQ(rect->GetRect().width, 580);

    // Moving is no change of size; a frame with nothing changed signals nothing.
    rect->SetAnchoredPosition({30, 0});
    Frame();
    Frame();
    EXPECT_EQ(watcher->changes, first + 1);
    // Nor is the pivot's moving the rectangle against the origin any less of a change.
    rect->SetPivot({0, 0});
    Frame();
    // The size is still 580 x 180, but the rectangle's corner went from (-290, -90) to (0, 0), and
    // the signal goes by the whole rectangle.
    EXPECT_EQ(watcher->changes, first + 2);
}

TEST_F(RectTransformTest, MovingUnderAnotherParentLaysOutAgainstIt) {
    GameObject* other = Child(GameObject::Find("Canvas"), "Other", {100, 100});
    GameObject* go = Child(parent, "Band", {0, 0});
    RectTransform* rect = RectOf(go);
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    auto* watcher = go->AddComponent<SizeWatcher>();
    Frame();
    EXPECT_FLOAT_EQ(rect->GetRect().width, 400);
    go->SetParent(other);
    // Read before any frame: the new parent's 100 applies at once, and the call about the new
    // parent has come by then, exactly once.
    EXPECT_FLOAT_EQ(rect->GetRect().width, 100);
    EXPECT_EQ(watcher->parentChanges, 1);
    Frame();
    EXPECT_FALSE(rect->IsLayoutDirty());
}

TEST_F(RectTransformTest, ANonFiniteValueIsRefusedWithTheObjectNamed) {
    RectTransform* rect = RectOf(Child(parent, "Box", {100, 50}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A value is refused whole: the finite 10 next to the bad number is not taken either.
    rect->SetSizeDelta({nan, 10});
    rect->SetAnchoredPosition({inf, 0});
    rect->SetPivot({0, nan});
    rect->SetAnchorMin({-inf, 0});
    EXPECT_EQ(rect->SizeDelta(), (Vector2{100, 50}));
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{0, 0}));
    EXPECT_EQ(rect->Pivot(), (Vector2{0.5f, 0.5f}));
    // One line for each of the four setters, with the object's full path from the root.
    EXPECT_EQ(log.Count(LogType::Error, "RectTransform 'Canvas/Parent/Box'"), 4u);
    Frame();
    // The anchor is not read back above, but a changed one would show here as another rectangle.
    ExpectRect(rect->GetRect(), {-50, -25, 100, 50}, "unchanged");
}

// Only the negative side becomes 0; the height of 10 stays. The inner rectangle stretches over its
// parent, so it gets the laid-out 0 and not the -50. The second frame is there to show that the
// warning does not come again.
TEST_F(RectTransformTest, ANegativeSizeIsLaidOutEmptyAndLoggedOnce) {
    GameObject* go = Child(parent, "Shrunk", {-50, 10});
    GameObject* inner = Child(go, "Inner", {0, 0});
    RectOf(inner)->SetAnchorMin({0, 0});
    RectOf(inner)->SetAnchorMax({1, 1});
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(RectOf(go)->GetRect().width, 0);
    EXPECT_FLOAT_EQ(RectOf(go)->GetRect().height, 10);
    EXPECT_FLOAT_EQ(RectOf(inner)->GetRect().width, 0);
    EXPECT_EQ(log.Count(LogType::Warning, "RectTransform 'Canvas/Parent/Shrunk': the size (-50.00, 10.00)"),
              1u);
}

TEST_F(RectTransformTest, ReplacesThePlainTransformKeepingThePlacement) {
    GameObject* go = GameObject::Create("Plain");
    go->GetTransform()->SetLocalPosition({5, 6, 7});
    go->GetTransform()->SetLocalScale({2, 2, 2});
    const Transform* plain = go->GetTransform();
    // Two ways of holding the old transform: the Ref reads as null as soon as it is replaced,
    // while the plain pointer can still be read for the rest of the frame.
    const Ref<Transform> plainRef(go->GetTransform());
    auto* rect = go->AddComponent<RectTransform>();
    // The replaced one reads as destroyed, and a pointer taken to it stays readable until the frame ends.
    EXPECT_TRUE(plain->IsDestroyed());
    EXPECT_EQ(plain->LocalPosition(), (Vector3{5, 6, 7}));
    EXPECT_EQ(plainRef.Get(), nullptr);
    EXPECT_EQ(go->GetTransform(), rect);
    EXPECT_EQ(go->GetComponent<Transform>(), rect);
    // The new transform takes the old one's place at the front of the components, where a plain
    // append would put it last.
    EXPECT_EQ(go->Components().front().get(), rect);
    EXPECT_EQ(rect->LocalPosition(), (Vector3{5, 6, 7}));
    // With no parent there are no anchors to measure from, so the anchored position is the local x
    // and y. The 7 in z is kept in the local position alone.
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{5, 6}));
    EXPECT_EQ(rect->LocalScale(), (Vector3{2, 2, 2}));
}

}  // namespace
}  // namespace UiTest
