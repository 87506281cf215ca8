// The reset components on the manual clock: trails restarted empty that keep their length (also when
// shown twice in a frame or hidden before it ends), effects pushed behind a popup and back, window clips
// with their close callback (stale closes forgotten), re-aimed lines and paths, skeletons restarted,
// faded in and paused between loops, and what each does with missing parts.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/animation/animation_types.h"
#include "platform/effects/effects_types.h"
#include "platform/effects/lightning_line.h"
#include "platform/effects/particle_system.h"
#include "platform/effects/particle_system_renderer.h"
#include "platform/effects/trail_renderer.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/transform.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_test_data.h"
#include "platform/skeleton/rig_types.h"
#include "platform/splines/spline_path.h"
#include "platform/splines/spline_types.h"
#include "platform/splines/spline_walker_by_speed.h"
#include "platform/splines/spline_walker_by_time.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"
#include "widgets/resets/effect_renderer_queue_modifier.h"
#include "widgets/resets/open_close_animation.h"
#include "widgets/resets/reset_animated_line_start_end_point.h"
#include "widgets/resets/reset_bezier_start_end_point.h"
#include "widgets/resets/reset_effect.h"
#include "widgets/resets/reset_number.h"
#include "widgets/resets/reset_rig.h"
#include "widgets/resets/rig_fade_in.h"
#include "widgets/resets/rig_graphic_loop_delay.h"
#include "widgets/resets/train_renderer_extensions.h"
#include "widgets/widget_types.h"

namespace ResetComponentTests {
namespace {

using namespace UiTest;
using Platform::Effects::LightningLine;
using Platform::Effects::ParticleSystem;
using Platform::Effects::ParticleSystemRenderer;
using Platform::Effects::TrailRenderer;
using Platform::Rigs::RigGraphic;
using namespace Zub::UI;

// Drives components that put trails, windows, lines, paths and skeletons back into a starting
// state, many of them by hiding and showing their GameObject. The base fixture registers the types
// and offers helpers for child nodes and a looping skeleton; derived fixtures add a trail, a
// window with clips, a spline path or a loop delay. A component that gathers its parts as it is
// added has to come after those parts, so the order of set-up matters. Time passes when a test
// steps the engine, which lets delays be counted in frames, 60 to the second or 0.01 s each.
class ResetTest : public UiFixture {
  protected:
    ResetTest() {
        Framework::Widgets::RegisterWidgetTypes();
        Platform::Effects::RegisterEffectsTypes();
        Platform::Rigs::RegisterRigTypes();
        Platform::Splines::RegisterSplineTypes();
        Platform::RegisterAnimationTypes();
        canvas = MakeCanvas("Canvas", 10);
    }

    GameObject* Node(const std::string& name, GameObject* parent = nullptr) {
        return Child(parent != nullptr ? parent : canvas->GetGameObject(), name, {10, 10});
    }

    // A skeleton graphic playing "walk" in a loop.
    RigGraphic* Hero(GameObject* parent) {
        Platform::Rigs::RigData* data = Platform::Rigs::RigData::Load(RigTests::SKELETON, "hero");
        Texture2D* atlas = Texture2D::Create(64, 64);
        for (const char* name : {"arm_png", "fist", "open", "gold_arm_png"}) {
            engine->Assets().Register(name,
                                      Sprite::Create(atlas, {0, 0, 8, 8}, {0.5f, 0.5f})->shared_from_this());
        }
        GameObject* go = Node("Hero", parent);
        auto* rig = go->AddComponent<RigGraphic>();
        rig->Settings().startingAnimation = "walk";
        rig->Settings().startingLoop = true;
        rig->SetSkeletonDataAsset(data);
        rig->Initialize(true);
        return rig;
    }

    static double TrackTime(const RigGraphic* rig) {
        const auto entry = rig->AnimationState().GetCurrent(0);
        // -1 keeps an empty track apart from an animation standing at time 0.
        return entry != nullptr ? entry->TrackTime() : -1;
    }

    Canvas* canvas;
};

// --- Trails -------------------------------------------------------------------------------------------

class TrailResetTest : public ResetTest {
  protected:
    TrailResetTest() {
        effect = Node("Effect");
        trail = Node("Comet", effect)->AddComponent<TrailRenderer>();
        trail->SetTime(0.5f);
        trail->SetMinVertexDistance(1);
        // Added after the trail, because it gathers its trails as it is added; the first test
        // asserts that it found one.
        reset = effect->AddComponent<ResetEffect>();
        Frame();
    }
    // Leaves a few points behind.
    void Fly() {
        // Steps of 10 are well over the vertex distance of 1, so the frames leave points, and five
        // frames are far shorter than the trail's 0.5 s, so the points are still there afterwards.
        for (int i = 0; i < 5; ++i) {
            trail->GetGameObject()->GetTransform()->SetPosition({static_cast<float>(i) * 10, 300, 0});
            Frame();
        }
    }

    GameObject* effect;
    TrailRenderer* trail;
    ResetEffect* reset;
};

// Showing the effect sets the trail's time to -1 and registers it as pending; the frame end puts
// the authored 0.5 back and clears the registration. The second flight checks that the trail
// gathers points again afterwards.
TEST_F(TrailResetTest, AShownEffectRestartsItsTrailsEmptyAndGivesThemTheirTimeBackAtTheFrameEnd) {
    ASSERT_EQ(reset->trailRenderers.size(), 1u);
    Fly();
    ASSERT_GT(trail->PositionCount(), 2);
    effect->SetActive(false);
    EXPECT_EQ(trail->PositionCount(), 0);  // hiding empties the trails
    effect->SetActive(true);
    EXPECT_FLOAT_EQ(trail->Time(), -1);
    EXPECT_EQ(TrainRendererExtensions::PendingCount(), 1);
    Frame();
    EXPECT_FLOAT_EQ(trail->Time(), 0.5f);
    EXPECT_EQ(TrainRendererExtensions::PendingCount(), 0);
    Fly();
    EXPECT_GT(trail->PositionCount(), 2);
}

TEST_F(TrailResetTest, ShownTwiceInOneFrameTheTrailKeepsItsAuthoredTime) {
    effect->SetActive(false);
    effect->SetActive(true);
    effect->SetActive(false);
    effect->SetActive(true);
    Frame();
    EXPECT_FLOAT_EQ(trail->Time(), 0.5f);
    EXPECT_EQ(TrainRendererExtensions::PendingCount(), 0);
    Fly();
    EXPECT_GT(trail->PositionCount(), 2);
}

// Hiding gives the time back at once, so 0.5 is read before the frame has run, and the frame must
// not change it again.
TEST_F(TrailResetTest, HiddenBeforeTheFrameEndsTheTrailStillGetsItsTimeBack) {
    effect->SetActive(false);
    effect->SetActive(true);
    effect->SetActive(false);
    EXPECT_FLOAT_EQ(trail->Time(), 0.5f);
    Frame();
    EXPECT_FLOAT_EQ(trail->Time(), 0.5f);
    // Destroyed during the frame, the holder lets go of the trail with it.
    effect->SetActive(true);
    // Destroyed while its trail is still pending, so the entry has to go even though the trail
    // dies in the same frame.
    Object::Destroy(effect);
    Frame();
    EXPECT_EQ(TrainRendererExtensions::PendingCount(), 0);
}

TEST_F(TrailResetTest, TwoHoldersOfOneTrailGiveItsTimeBackOnceBothAreDone) {
    auto* other = Node("Other")->AddComponent<ResetEffect>();
    TrainRendererExtensions::Reset(trail, reset);
    TrainRendererExtensions::Reset(trail, other);
    // The count goes by trail, not by holder: two resets of the same trail make one pending entry.
    EXPECT_EQ(TrainRendererExtensions::PendingCount(), 1);
    other->GetGameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(trail->Time(), -1);  // the first holder still waits for the frame end
    Frame();
    EXPECT_FLOAT_EQ(trail->Time(), 0.5f);
}

TEST_F(TrailResetTest, MissingTrailsAndInstancesAreRefusedOrOnlyClear) {
    TrainRendererExtensions::Reset(nullptr, reset);
    EXPECT_EQ(log.Count(LogType::Warning, "Reset without a trail"), 1u);
    Fly();
    // Without a holder there is nobody to give the time back later, so the points are cleared and
    // the time stays at 0.5. A disabled holder, tried below, leaves the time alone too.
    TrainRendererExtensions::Reset(trail, nullptr);
    EXPECT_EQ(trail->PositionCount(), 0);
    EXPECT_FLOAT_EQ(trail->Time(), 0.5f);
    reset->SetEnabled(false);
    TrainRendererExtensions::Reset(trail, reset);
    EXPECT_FLOAT_EQ(trail->Time(), 0.5f);
    EXPECT_EQ(TrainRendererExtensions::PendingCount(), 0);
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

TEST_F(ResetTest, AShownEffectRebuildsItsSkeletonsAndACollectedOneDestroyedSinceIsSkipped) {
    GameObject* effect = Node("Effect");
    RigGraphic* rig = Hero(effect);
    GameObject* hidden = Node("Hidden", effect);
    hidden->AddComponent<TrailRenderer>();
    hidden->AddComponent<ParticleSystem>();
    hidden->SetActive(false);
    auto* reset = effect->AddComponent<ResetEffect>();
    EXPECT_EQ(reset->rigGraphics.size(), 1u);
    EXPECT_EQ(reset->trailRenderers.size(), 1u);  // inactive ones included
    EXPECT_EQ(reset->particleSystems.size(), 1u);
    // 30 frames at 60 per second bring the one-second walk to 0.5 s, a time clearly different from
    // the 0 expected after the restart.
    engine->StepFrames(30, 1.0 / 60);
    EXPECT_NEAR(TrackTime(rig), 0.5, 0.02);
    effect->SetActive(false);
    effect->SetActive(true);
    EXPECT_NEAR(TrackTime(rig), 0, 1e-9);
    EXPECT_EQ(rig->AnimationState().GetCurrent(0)->AnimationName(), "walk");
    // The collected lists were filled while this object's trail and particle system were alive;
    // the next show has to pass over them without an error.
    Object::DestroyImmediate(hidden);
    effect->SetActive(false);
    effect->SetActive(true);
    Frame();
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

// --- Renderer queues ----------------------------------------------------------------------------------

TEST_F(ResetTest, DecreasingPutsTrailsBelowThePopupAndHidesParticlesAndRestoringUndoesBoth) {
    GameObject* effects = Node("Effects");
    // Orders on both sides of the 999 that the trails are set to, so 0 and 5 go up and 1200 goes
    // down; restoring has to keep a value for each trail.
    const std::vector<int> orders = {0, 5, 1200};
    std::vector<TrailRenderer*> trails;
    for (size_t i = 0; i < orders.size(); ++i) {
        trails.push_back(Node("Trail" + std::to_string(i), effects)->AddComponent<TrailRenderer>());
        trails.back()->SetSortingOrder(orders[i]);
    }
    GameObject* sparks = Node("Sparks", effects);
    sparks->AddComponent<ParticleSystem>();
    auto* renderer = sparks->GetComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    GameObject* inactive = Node("Off", effects);
    auto* offTrail = inactive->AddComponent<TrailRenderer>();
    offTrail->SetSortingOrder(7);
    // Deactivated before the modifier gathers its children, so this trail stays uncounted and
    // keeps its order of 7.
    inactive->SetActive(false);
    auto* modifier = effects->AddComponent<EffectRendererQueueModifier>();
    EXPECT_EQ(modifier->TrailCount(), 3);  // active children only
    EXPECT_EQ(modifier->ParticleCount(), 1);

    modifier->DecreaseRendererQueues();
    for (TrailRenderer* t : trails) {
        EXPECT_EQ(t->SortingOrder(), 999);
    }
    EXPECT_FALSE(renderer->Enabled());
    EXPECT_EQ(offTrail->SortingOrder(), 7);
    modifier->DecreaseRendererQueues();  // twice still restores the authored orders
    modifier->RestoreRendererQueues();
    for (size_t i = 0; i < orders.size(); ++i) {
        EXPECT_EQ(trails[i]->SortingOrder(), orders[i]);
    }
    EXPECT_TRUE(renderer->Enabled());

    // Trails go one below this order, so 50 gives 49, just as the 999 above fits a value of 1000.
    modifier->parentCanvasSortingOrder = 50;
    Object::DestroyImmediate(trails[1]->GetGameObject());
    modifier->DecreaseRendererQueues();
    EXPECT_EQ(trails[0]->SortingOrder(), 49);
    modifier->RestoreRendererQueues();
    EXPECT_EQ(trails[2]->SortingOrder(), 1200);
}

// --- Open and close clips -----------------------------------------------------------------------------

constexpr const char* kOpen = R"({"wrapMode": "Once", "curves": [
    {"property": "localScale.x", "keys": [[0, 0.5], [0.1, 1]]}]})";
// Shrinks x from 1 to 0 in 0.2 s, which is 12 frames at 60 per second; the open clip grows it from
// 0.5 to 1 in 0.1 s, or 6 frames. The frame counts in the tests below rest on these lengths.
constexpr const char* kClose = R"({"wrapMode": "Once", "curves": [
    {"property": "localScale.x", "keys": [[0, 1], [0.2, 0]]}]})";

class OpenCloseTest : public ResetTest {
  protected:
    // A window with a player (unless not asked for) and the clips given.
    OpenCloseAnimation* Window(bool withPlayer, bool open, bool close) {
        window = Node("Window");
        if (withPlayer) {
            window->AddComponent<Platform::Animation>();
        }
        auto* clips = window->AddComponent<OpenCloseAnimation>();
        // Set after it woke, as a script does; scene files set them before (see the scene-file test).
        clips->openAnimation.Reset(open ? Platform::AnimationClip::Load(kOpen, "win_open") : nullptr);
        clips->closeAnimation.Reset(close ? Platform::AnimationClip::Load(kClose, "win_close") : nullptr);
        clips->OnCloseCompleted = [this] { ++closed; };
        return clips;
    }
    float ScaleX() const { return window->GetTransform()->LocalScale().x; }

    GameObject* window = nullptr;
    int closed = 0;
};

TEST_F(OpenCloseTest, TheClipsAreAddedUnderTheirNamesAndTheCloseCallbackComesWhenTheCloseClipEnds) {
    OpenCloseAnimation* clips = Window(true, true, true);
    ASSERT_NE(clips->AnimationComponent(), nullptr);
    clips->PlayOpenAnimation();
    // Playing applies the first key at once, without waiting for a frame.
    EXPECT_FLOAT_EQ(ScaleX(), 0.5f);
    engine->StepFrames(10, 1.0 / 60);
    EXPECT_FLOAT_EQ(ScaleX(), 1);
    clips->PlayCloseAnimation();
    EXPECT_TRUE(clips->playingClose);
    EXPECT_EQ(clips->AnimationComponent()->GetClipCount(), 2);
    EXPECT_NE(clips->AnimationComponent()->GetState("win_close"), nullptr);
    // 11 frames are 0.183 s, just short of the 0.2 s clip; 3 more make 0.233 s, so the callback
    // falls in between. Ten further frames show that it is not called again.
    engine->StepFrames(11, 1.0 / 60);
    EXPECT_EQ(closed, 0);
    engine->StepFrames(3, 1.0 / 60);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(clips->playingClose);
    engine->StepFrames(10, 1.0 / 60);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(clips->openAudioName, "openwindow");
    EXPECT_EQ(clips->closeAudioName, "closewindow");
}

TEST_F(OpenCloseTest, WithoutACloseClipOrAPlayerTheCallbackComesAtOnce) {
    OpenCloseAnimation* noClip = Window(true, true, false);
    // No frame is stepped here, so the callback has to come from inside the call itself, and
    // playingClose is not left set.
    noClip->PlayCloseAnimation();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(noClip->playingClose);
    OpenCloseAnimation* noPlayer = Window(false, true, true);
    EXPECT_EQ(noPlayer->AnimationComponent(), nullptr);
    noPlayer->PlayOpenAnimation();  // nothing to play it with
    noPlayer->PlayCloseAnimation();
    EXPECT_EQ(closed, 2);
    // Without a callback a close without clip does nothing at all.
    noPlayer->OnCloseCompleted = nullptr;
    noPlayer->PlayCloseAnimation();
    Frame();
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

// Both ways of abandoning a close are tried part way through its 12 frames: opening again after 3,
// and hiding after 1. In each case 30 more frames run well past the clip's end without the
// callback, and showing the window again does not resume the old close.
TEST_F(OpenCloseTest, AWindowReopenedOrHiddenDuringItsCloseIsNotClosedByIt) {
    OpenCloseAnimation* clips = Window(true, true, true);
    clips->PlayCloseAnimation();
    engine->StepFrames(3, 1.0 / 60);
    clips->PlayOpenAnimation();
    EXPECT_FALSE(clips->playingClose);
    engine->StepFrames(30, 1.0 / 60);
    EXPECT_EQ(closed, 0);
    EXPECT_FLOAT_EQ(ScaleX(), 1);

    clips->PlayCloseAnimation();
    Frame();
    window->SetActive(false);
    window->SetActive(true);
    engine->StepFrames(30, 1.0 / 60);
    EXPECT_EQ(closed, 0);
}

// With the player gone the close clip can no longer report its end, so the next frame finishes the
// close instead. The callback throws, which is logged as an exception, and the close still counts
// as over, so a further frame does not call it again.
TEST_F(OpenCloseTest, APlayerDestroyedDuringTheCloseEndsItAndAFailingCallbackIsLogged) {
    OpenCloseAnimation* clips = Window(true, false, true);
    clips->OnCloseCompleted = [this] {
        ++closed;
        throw std::runtime_error("window gone");
    };
    clips->PlayCloseAnimation();
    Object::DestroyImmediate(clips->AnimationComponent());
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(log.Count(LogType::Exception, "window gone"), 1u);
    Frame();
    EXPECT_EQ(closed, 1);
}

// --- Lines and paths ----------------------------------------------------------------------------------

TEST_F(ResetTest, ALineIsReAimedAtOnceAndReportsItsArrivalAfterTheDelay) {
    GameObject* go = Node("Bolt");
    auto* line = Node("Line", go)->AddComponent<LightningLine>();
    auto* aim = go->AddComponent<ResetAnimatedLineStartEndPoint>();
    ASSERT_EQ(aim->Line(), line);
    int arrived = 0;
    int arrivedFrame = -1;
    int frame = 0;
    // Reads the loop's frame by reference, so the callback notes the step during which it was
    // called.
    aim->OnPathCompleted().Add([&] {
        ++arrived;
        arrivedFrame = frame;
    });
    aim->ResetStartEndPoint({10, 20, 0}, {300, 40, 0});
    EXPECT_EQ(line->StartPosition(), (Vector3{10, 20, 0}));
    EXPECT_EQ(line->EndPosition(), (Vector3{300, 40, 0}));
    EXPECT_TRUE(aim->inited);
    // 20 steps of 0.01 s cover 0.2 s, twice the delay; rounding in the countdown can move the
    // arrival by a step, hence the tolerance of 1 around frame 11.
    for (frame = 1; frame <= 20; ++frame) {
        engine->Step(0.01);
    }
    EXPECT_EQ(arrived, 1);
    EXPECT_NEAR(arrivedFrame, 11, 1);  // the first frame below zero after 0.1 s
    EXPECT_FALSE(aim->inited);

    // Hidden, it forgets its listeners; shown and re-aimed, nobody is told.
    go->SetActive(false);
    go->SetActive(true);
    aim->ResetStartEndPoint({}, {1, 1, 0});
    engine->StepFrames(20, 0.01);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(aim->OnPathCompleted().ListenerCount(), 0u);
}

// The end point is kept on the component itself and the countdown runs there, so a listener
// waiting for the arrival is told even when there is no line to draw.
TEST_F(ResetTest, ALineWithoutItsEffectStillCountsDown) {
    auto* aim = Node("Bare")->AddComponent<ResetAnimatedLineStartEndPoint>();
    EXPECT_EQ(aim->Line(), nullptr);
    int arrived = 0;
    aim->OnPathCompleted().Add([&] { ++arrived; });
    aim->ResetStartEndPoint({1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(aim->EndPoint, (Vector3{4, 5, 6}));
    engine->StepFrames(20, 0.01);
    EXPECT_EQ(arrived, 1);
}

class BezierTest : public ResetTest {
  protected:
    // A path of three points under `go`; the first carries a handle.
    Platform::Splines::SplinePath* Path(GameObject* go) {
        GameObject* path = GameObject::Create("Path");
        path->SetParent(go);
        for (int i = 0; i < 3; ++i) {
            GameObject* point = GameObject::Create("P" + std::to_string(i));
            point->SetParent(path);
            // Gives x positions of 0, 100 and 200; the middle one is what a reset of the ends has
            // to leave alone.
            point->GetTransform()->SetPosition({static_cast<float>(i) * 100, 0, 0});
            points.push_back(point);
        }
        handle = GameObject::Create("Handle");
        handle->SetParent(points[0]);
        // The handle starts (30, 40) away from its point, so that collapsing it to zero is
        // visible.
        handle->GetTransform()->SetLocalPosition({30, 40, 0});
        auto* spline = path->AddComponent<Platform::Splines::SplinePath>();
        spline->SetMode(Platform::Splines::SplineMode::Bezier);
        spline->Refresh();
        return spline;
    }

    std::vector<GameObject*> points;
    GameObject* handle = nullptr;
};

TEST_F(BezierTest, TheEndsMoveTheFirstPointsHandlesCollapseAndALinearPathIsLaidStraight) {
    GameObject* go = GameObject::Create("Arrow");
    Platform::Splines::SplinePath* spline = Path(go);
    auto* walker = GameObject::Create("Walker")->AddComponent<Platform::Splines::SplineWalkerByTime>();
    walker->GetGameObject()->SetParent(go);
    auto* aim = go->AddComponent<ResetBezierStartEndPoint>();
    ASSERT_EQ(aim->spline.Get(), spline);
    aim->linear = true;
    aim->ResetStartEndPoint({-50, 10, 0}, {400, 10, 0});
    EXPECT_TRUE(aim->inited);
    EXPECT_EQ(points[0]->GetTransform()->Position(), (Vector3{-50, 10, 0}));
    EXPECT_EQ(points[2]->GetTransform()->Position(), (Vector3{400, 10, 0}));
    EXPECT_EQ(points[1]->GetTransform()->Position(), (Vector3{100, 0, 0}));
    EXPECT_EQ(spline->Mode(), Platform::Splines::SplineMode::Linear);
    EXPECT_EQ(spline->GetPoint(0), (Vector3{-50, 10, 0}));
    // GetPoint takes a fraction of the path, not an index: 1 is the far end at x 400, while the
    // point with index 1 still stands at x 100.
    EXPECT_EQ(spline->GetPoint(1), (Vector3{400, 10, 0}));
    // The only walker is the timed one.
    EXPECT_EQ(aim->GetOnCompleteEvent().get(), &walker->OnPathCompleted());
    EXPECT_NE(handle, nullptr);
}

// The timed walker is added first, yet the event comes from the speed walker, so the choice goes
// by kind and not by order in the hierarchy. With no walker there is no event, and with no path a
// reset still sets inited.
TEST_F(BezierTest, TheSpeedWalkerComesFirstAndMissingPartsLeaveNothingToDo) {
    GameObject* go = GameObject::Create("Arrow");
    Path(go);
    auto* timed = GameObject::Create("Timed")->AddComponent<Platform::Splines::SplineWalkerByTime>();
    timed->GetGameObject()->SetParent(go);
    auto* fast = GameObject::Create("Fast")->AddComponent<Platform::Splines::SplineWalkerBySpeed>();
    fast->GetGameObject()->SetParent(go);
    auto* aim = go->AddComponent<ResetBezierStartEndPoint>();
    aim->ResetStartEndPoint({0, 50, 0}, {200, 50, 0});
    // Without linear set, the handle of the first point is pulled onto the point itself: its local
    // position goes from (30, 40, 0) to zero.
    EXPECT_EQ(handle->GetTransform()->LocalPosition(), (Vector3{0, 0, 0}));
    // The addresses are compared because the event belongs to the walker and is handed out by
    // pointer, so listeners added through it hear the walker directly.
    EXPECT_EQ(aim->GetOnCompleteEvent().get(), &fast->OnPathCompleted());

    auto* bare = GameObject::Create("Bare")->AddComponent<ResetBezierStartEndPoint>();
    EXPECT_EQ(bare->GetOnCompleteEvent(), nullptr);
    bare->ResetStartEndPoint({1, 1, 1}, {2, 2, 2});
    EXPECT_TRUE(bare->inited);

    // A path of one point is left where it is.
    GameObject* lone = GameObject::Create("Lone");
    GameObject* onlyPoint = GameObject::Create("Only");
    onlyPoint->SetParent(lone);
    lone->AddComponent<Platform::Splines::SplinePath>();
    auto* aimLone = lone->AddComponent<ResetBezierStartEndPoint>();
    // One point would have to be both start and end, so neither (9, 9, 9) nor (8, 8, 8) is written
    // to it.
    aimLone->ResetStartEndPoint({9, 9, 9}, {8, 8, 8});
    EXPECT_EQ(onlyPoint->GetTransform()->Position(), (Vector3{0, 0, 0}));
}

// --- Numbers ------------------------------------------------------------------------------------------

TEST_F(ResetTest, TheNumberTextIsSetAndACounterWithoutTextSaysSo) {
    GameObject* counter = Node("Counter");
    auto* text = Node("Digits", counter)->AddComponent<Platform::UI::Text>();
    auto* number = counter->AddComponent<ResetNumber>();
    EXPECT_EQ(number->number.Get(), text);
    number->ResetNumberText("12,345");
    EXPECT_EQ(text->GetText(), "12,345");
    auto* empty = Node("Empty")->AddComponent<ResetNumber>();
    empty->ResetNumberText("1");
    EXPECT_EQ(log.Count(LogType::Warning, "[ResetNumber] Empty has no number text"), 1u);
}

// --- Skeletons ----------------------------------------------------------------------------------------

TEST_F(ResetTest, AShownRigGoesBackToItsStartingAnimationAtItsFirstFrame) {
    GameObject* holder = Node("Holder");
    RigGraphic* rig = Hero(holder);
    auto* reset = holder->AddComponent<ResetRig>();
    ASSERT_EQ(reset->graphic.Get(), rig);
    EXPECT_EQ(reset->multiGraphic.Get(), nullptr);
    engine->StepFrames(40, 1.0 / 60);
    // Puts other animations on two tracks, so the reset has to bring back walk on track 0 and also
    // empty track 1.
    rig->AnimationState().SetAnimation(0, "wave", false);
    rig->AnimationState().SetAnimation(1, "jump", false);
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(rig->AnimationState().GetCurrent(0)->AnimationName(), "walk");
    EXPECT_TRUE(rig->AnimationState().GetCurrent(0)->Loop());
    EXPECT_NEAR(TrackTime(rig), 0, 1e-9);
    EXPECT_EQ(rig->AnimationState().GetCurrent(1), nullptr);

    // A skeleton without data is left alone.
    GameObject* empty = Node("Empty");
    Node("NoData", empty)->AddComponent<RigGraphic>();
    empty->AddComponent<ResetRig>();
    empty->SetActive(false);
    empty->SetActive(true);
}

TEST_F(ResetTest, AShownRigFadesInFromItsSourceAlphaKeepingItsColour) {
    GameObject* holder = Node("Holder");
    RigGraphic* rig = Hero(holder);
    rig->SetColor({1, 0.5f, 0.25f, 1});
    auto* fade = holder->AddComponent<RigFadeIn>();
    fade->GetGameObject()->SetActive(false);
    fade->GetGameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(rig->GetColor().a, 0);
    EXPECT_FLOAT_EQ(rig->GetColor().g, 0.5f);
    engine->StepFrames(6, 1.0 / 60);  // half of its 0.2 s
    EXPECT_NEAR(rig->GetColor().a, 0.5f, 0.1f);
    // 18 frames in total are 0.3 s, past the 0.2 s fade, so alpha is exactly 1 again.
    engine->StepFrames(12, 1.0 / 60);
    EXPECT_FLOAT_EQ(rig->GetColor().a, 1);
    EXPECT_FLOAT_EQ(rig->GetColor().b, 0.25f);
}

class LoopDelayTest : public ResetTest {
  protected:
    LoopDelayTest() {
        GameObject* holder = Node("Holder");
        rig = Hero(holder);
        delay = holder->AddComponent<RigGraphicLoopDelay>();
        // Set after the component is added but before the first frame, because Start needs the
        // target to subscribe to it.
        delay->target.Reset(rig);
        delay->loopDelay = 0.5f;
        Frame();  // Start subscribes
    }
    RigGraphic* rig;
    RigGraphicLoopDelay* delay;
};

TEST_F(LoopDelayTest, EachCompletedLoopFreezesTheSkeletonForTheDelay) {
    int frames = 0;
    while (!rig->Freeze() && frames < 120) {
        Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);  // the walk's one-second loop
    EXPECT_TRUE(rig->Freeze());
    EXPECT_TRUE(delay->PausePending());
    const double held = TrackTime(rig);
    // The pause of 0.5 s is 30 frames: after 29 the skeleton still stands at the same track time,
    // and after 31 it is free again.
    engine->StepFrames(29, 1.0 / 60);
    EXPECT_TRUE(rig->Freeze());
    EXPECT_DOUBLE_EQ(TrackTime(rig), held);
    engine->StepFrames(2, 1.0 / 60);
    EXPECT_FALSE(rig->Freeze());
    EXPECT_FALSE(delay->PausePending());
    engine->StepFrames(10, 1.0 / 60);
    EXPECT_GT(TrackTime(rig), held);
}

TEST_F(LoopDelayTest, OnePauseIsPendingAtMostAndHidingEndsIt) {
    // With the frame already run by the fixture this passes the end of the one-second loop, so the
    // pause has just begun.
    engine->StepFrames(60, 1.0 / 60);
    ASSERT_TRUE(rig->Freeze());
    // A loop completed by hand while paused starts the pause again rather than a second one.
    rig->Update(1.0);
    EXPECT_TRUE(delay->PausePending());
    // A pause lasts 30 frames. By the last check 40 have gone by since the first completion by
    // hand but 20 since the second, so a pause that was restarted still holds while one left
    // running would have ended.
    engine->StepFrames(20, 1.0 / 60);
    rig->Update(1.0);
    engine->StepFrames(20, 1.0 / 60);
    EXPECT_TRUE(rig->Freeze());  // 20 frames after the last completion: still paused
    // Disabling cuts the pause short and unfreezes the skeleton, so it is not left frozen with
    // nobody to release it.
    delay->SetEnabled(false);
    EXPECT_FALSE(rig->Freeze());
    EXPECT_FALSE(delay->PausePending());
    // Disabled, it lets the skeleton loop on.
    engine->StepFrames(70, 1.0 / 60);
    EXPECT_FALSE(rig->Freeze());
}

TEST_F(LoopDelayTest, ATargetDestroyedDuringAPauseIsHarmless) {
    engine->StepFrames(60, 1.0 / 60);
    ASSERT_TRUE(delay->PausePending());
    Object::Destroy(rig->GetGameObject());
    // 40 frames go past the 30 of the pause, so its end comes when the target is already gone and
    // still has to clear the pending state.
    engine->StepFrames(40, 1.0 / 60);
    EXPECT_FALSE(delay->PausePending());
    // Destroyed after its target, so its own clean-up also runs with the skeleton gone.
    Object::Destroy(delay);
    Frame();
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
}

}  // namespace
}  // namespace ResetComponentTests
