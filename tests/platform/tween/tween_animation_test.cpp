// Tweens authored in scene files: the component makes its tween when it starts, with the settings the file
// gives, plays it unless told not to, and kills it when it goes.
#include <gtest/gtest.h>

#include "platform/tween/tween_animation.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"

using namespace Platform::Motion;

namespace UiTest {
namespace {

class TweenAnimationTest : public UiFixture {
  protected:
    TweenAnimationTest() { TypeRegistry::Register(TweenAnimation::StaticType()); }
    void Frames(int count) { engine->StepFrames(count, 0.25); }
};

constexpr const char* kScene = R"({"name": "Root", "components": [{"type": "Engine.Canvas"}], "children": [
    {"name": "Coin", "components": [
        {"type": "Engine.Motion.TweenAnimation", "fields": {"animationType": "LocalMove", "endValueV3": [4, 0, 0],
            "duration": 1, "easeType": "Linear", "loops": 2, "loopType": "Yoyo"}}]},
    {"name": "Panel", "components": [
        {"type": "Engine.RectTransform"}, {"type": "Engine.UI.Image"},
        {"type": "Engine.Motion.TweenAnimation", "fields": {"animationType": "Fade", "endValueFloat": 0,
            "duration": 0.5, "easeType": "Linear", "autoPlay": false, "id": "panel"}}]},
    {"name": "Empty", "components": [
        {"type": "Engine.Motion.TweenAnimation", "fields": {"animationType": "Fade", "endValueFloat": 0}}]}]})";

TEST_F(TweenAnimationTest, AComponentFromASceneFileTweensItsObject) {
    GameObject* root = LoadScene(kScene);
    ASSERT_NE(root, nullptr);
    Transform* coin = root->FindChild("Coin")->GetTransform();
    auto* image = root->FindChild("Panel")->GetComponent<Image>();
    Frames(3);  // starts in the first frame, moves from the next
    EXPECT_FLOAT_EQ(coin->LocalPosition().x, 2);
    EXPECT_EQ(image->GetColor().a, 1);  // not played yet
    EXPECT_EQ(Tweens::Play(TweenKey::Text("panel")), 1);
    Frames(2);
    EXPECT_EQ(image->GetColor().a, 0);
    Frames(6);
    EXPECT_FLOAT_EQ(coin->LocalPosition().x, 0);  // there and back
    EXPECT_EQ(
        log.Count(LogType::Warning, "TweenAnimation on 'Empty' has a graphic or canvas group to animate"),
        1u);
}

TEST_F(TweenAnimationTest, TheTweenGoesWithItsComponent) {
    GameObject* go = GameObject::Create("Coin");
    auto* animation = go->AddComponent<TweenAnimation>();
    TypeRegistry::Find("Engine.Motion.TweenAnimation")
        ->FindMember("animationType")
        ->set(animation, int64_t{5});
    Frames(1);
    Tween tween = animation->GetTween();
    EXPECT_TRUE(tween.IsActive());
    Object::Destroy(animation);
    Frames(1);
    EXPECT_FALSE(tween.IsActive());
}

}  // namespace
}  // namespace UiTest
