/*
 * Checks that a component in a scene switches its own object off when the channel-show flag is off
 * as the component comes up. Each test sets the flag through the version manager, loads the Lobby
 * scene or adds the component by hand, and then reads the object's active state. The flag is
 * static, so it is reset both before and after each test.
 */
#include "boot/hide_in_review.h"

#include <gtest/gtest.h>

#include "boot/version_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_info.h"
#include "support/engine_fixture.h"

namespace Framework {
namespace {

using Platform::GameObject;
using Platform::SceneManager;

class HideInReviewTest : public TestSupport::EngineTest {
  protected:
    HideInReviewTest() {
        VersionManager::Reset();
        // The scene text names the component by its type string, so the type has to be registered
        // before Lobby is loaded.
        Platform::TypeRegistry::Register(HideInReview::StaticType());
        SceneManager::RegisterSceneText("Lobby", R"({"name": "Lobby", "objects": [
            {"name": "BuyButton", "components": [{"type": "Framework.HideInReview"}]},
            {"name": "Logo"}
        ]})");
    }
    ~HideInReviewTest() override { VersionManager::Reset(); }

    // Walks the scene's root list, so it also finds objects that are switched off. The scene keeps
    // ownership of the result, and null means that no root has the name.
    GameObject* Root(const std::string& name) {
        for (const auto& root : SceneManager::GetActiveScene()->RootObjects()) {
            if (root->Name() == name) {
                return root.get();
            }
        }
        return nullptr;
    }
};

TEST_F(HideInReviewTest, HidesItsObjectFromTheSceneWhenTheFlagIsOff) {
    VersionManager::ApplyScChannelShow(false);
    ASSERT_TRUE(engine->LoadSceneNow("Lobby"));
    ASSERT_NE(Root("BuyButton"), nullptr);
    EXPECT_FALSE(Root("BuyButton")->ActiveSelf());
    EXPECT_TRUE(Root("Logo")->ActiveSelf());

    // It does not come back when the flag turns on later.
    VersionManager::ApplyScChannelShow(true);
    Frame();
    EXPECT_FALSE(Root("BuyButton")->ActiveSelf());
}

TEST_F(HideInReviewTest, LeavesItsObjectAloneWhenTheFlagIsOn) {
    ASSERT_TRUE(engine->LoadSceneNow("Lobby"));
    EXPECT_TRUE(Root("BuyButton")->ActiveSelf());

    GameObject* added = GameObject::Create("Added");
    // The flag is read when a component comes up and is not watched afterwards: the new object
    // hides, while BuyButton, loaded with the flag on, stays active.
    VersionManager::ApplyScChannelShow(false);
    added->AddComponent<HideInReview>();
    EXPECT_FALSE(added->ActiveSelf());
    EXPECT_TRUE(Root("BuyButton")->ActiveSelf());
}

}  // namespace
}  // namespace Framework
