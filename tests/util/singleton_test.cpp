/*
 * Checks the life cycle of two singleton bases through subclasses that count Init and Dispose
 * calls in shared globals. The component-based one is created on first use or taken from a loaded
 * scene, then outlives scene loads; the plain one is built on first access and dropped by Release.
 * The counts are process-wide, so they go back to zero before each test body, in the fixture
 * constructor or by hand.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"
#include "support/engine_fixture.h"
#include "util/mono_singleton.h"
#include "util/singleton.h"

using namespace Platform;

namespace {

int g_inits = 0;
int g_disposes = 0;

class Counter : public Framework::MonoSingleton<Counter> {
  public:
    static const TypeInfo& StaticType() {
        static const TypeInfo type =
            TypeBuilder<Counter>("Tests.Counter").Base<MonoBehaviour>().Creatable().Build();
        return type;
    }
    const TypeInfo& GetTypeInfo() const override { return StaticType(); }
    void Init() override { ++g_inits; }
    void Dispose() override { ++g_disposes; }
};

class Plain : public Framework::Singleton<Plain> {
  public:
    void Init() override { ++g_inits; }
    void Dispose() override { ++g_disposes; }
    int value = 0;
};

class SingletonTest : public TestSupport::EngineTest {
  protected:
    SingletonTest() {
        g_inits = 0;
        g_disposes = 0;
        // Registration lets the scene text below name the component as Tests.Counter.
        TypeRegistry::Register(Counter::StaticType());
    }
};

TEST_F(SingletonTest, InstanceIsCreatedUnderAPersistentBootObject) {
    Counter* c = Counter::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Counter::Instance(), c);
    EXPECT_EQ(g_inits, 1);
    EXPECT_EQ(c->GetGameObject()->Path(), "Boot/Counter");
    EXPECT_TRUE(c->GetGameObject()->GetScene()->IsPersistentScene());

    SceneManager::RegisterSceneText("Next", R"({"objects": []})");
    ASSERT_TRUE(engine->LoadSceneNow("Next"));
    EXPECT_EQ(Counter::Instance(), c);
    EXPECT_EQ(g_inits, 1);
}

TEST_F(SingletonTest, ExistingSceneComponentIsAdoptedAndASecondOneIsNotRegistered) {
    SceneManager::RegisterSceneText("Boot", R"({"objects": [
        {"name": "Boot", "children": [{"name": "Mine", "components": [{"type": "Tests.Counter"}]}]}]})");
    ASSERT_TRUE(engine->LoadSceneNow("Boot"));
    Counter* fromScene = GameObject::Find("Boot/Mine")->GetComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), fromScene);
    EXPECT_TRUE(fromScene->GetGameObject()->GetScene()->IsPersistentScene());  // kept, with its root

    // Adding a rival by hand must not replace the instance adopted from the scene.
    GameObject::Create("Extra")->AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), fromScene);
    EXPECT_EQ(g_inits, 2);  // every one of them runs Init
}

TEST_F(SingletonTest, DestroySelfDisposesOnceAndTheNextUseCreatesAFreshOne) {
    Counter* first = Counter::Instance();
    first->DestroySelf();
    EXPECT_EQ(g_disposes, 1);
    // The frame lets the destruction run its course; a second Dispose from it would raise the
    // count to 2.
    Frame();
    EXPECT_EQ(g_disposes, 1);
    Counter* second = Counter::Instance();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(g_inits, 2);
    engine.reset();  // teardown disposes the live one
    EXPECT_EQ(g_disposes, 2);
    EXPECT_FALSE(Counter::HasInstance());
}

TEST(PlainSingletonTest, CreatedOnceAndReleasedWithoutDispose) {
    g_inits = 0;
    g_disposes = 0;
    Plain::instance().value = 5;
    EXPECT_EQ(Plain::instance().value, 5);
    EXPECT_EQ(g_inits, 1);
    Plain::Release();
    EXPECT_EQ(g_disposes, 0);
    // Reading 0 instead of 5 proves that a new object was built after Release, which is also why
    // Init has run twice.
    EXPECT_EQ(Plain::instance().value, 0);
    EXPECT_EQ(g_inits, 2);
    Plain::Release();
}

}  // namespace
