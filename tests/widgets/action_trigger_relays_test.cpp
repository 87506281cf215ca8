// The two relays of 3D physics messages to script-assigned actions: found or added per object, each
// action called once per physics step with what the message carries, a failing one logged.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/engine/type_info.h"
#include "platform/physics3d/physics3d_types.h"
#include "platform/physics3d/physics_fixture.h"
#include "widgets/behaviours/action_collision_trigger.h"
#include "widgets/behaviours/action_trigger_trigger.h"

namespace ActionTriggerRelaysTests {

using namespace Platform;
using PhysicsTests::PhysicsTest;
using testing::ElementsAre;

// Collects the relayed messages as text, so that one comparison covers the frame, the kind of
// message and the other object. The lambdas in the tests write to it by reference, and the fixture
// outlives them.
class ActionTriggerRelaysTest : public PhysicsTest {
  protected:
    // "<frame> <what> <other object or null>" for each action called.
    std::vector<std::string> calls;

    // A null collider is a legal input here: it is what an exit carries once the other object has
    // been destroyed, and it is written as "null".
    void Note(const std::string& what, const Collider* other) {
        calls.push_back(std::to_string(engine->Time().frameCount) + " " + what + " " +
                        (other != nullptr ? other->GetGameObject()->Name() : "null"));
    }
};

TEST_F(ActionTriggerRelaysTest, GetFindsTheRelayOfAnObjectOrAddsOne) {
    GameObject* go = Make("Holder", {0, 0, 0});
    auto* box = go->AddComponent<BoxCollider>();
    ActionTriggerTrigger* trigger = ActionTriggerTrigger::Get(go);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(ActionTriggerTrigger::Get(go), trigger);
    EXPECT_EQ(ActionTriggerTrigger::Get(box), trigger);
    ActionCollisionTrigger* collision = ActionCollisionTrigger::Get(box);
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(ActionCollisionTrigger::Get(go), collision);
    EXPECT_EQ(go->Components().size(), 4u);  // transform, box and one relay of each kind
    // The casts choose between the two overloads of Get, since a bare nullptr would be ambiguous.
    // Either overload answers null with null and adds nothing.
    EXPECT_EQ(ActionTriggerTrigger::Get(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(ActionCollisionTrigger::Get(static_cast<const Component*>(nullptr)), nullptr);
}

TEST_F(ActionTriggerRelaysTest, CollisionRelayCallsItsActionsWithTheCollision) {
    BoxCollider* ground = Ground();
    Rigidbody* ball = Ball("Ball", {0, 0.6f, 0});
    ActionCollisionTrigger* relay = ActionCollisionTrigger::Get(ball);
    // Holding the shared pointers keeps the collision readable after the callback has returned,
    // which the checks at the end rely on.
    std::vector<std::shared_ptr<Collision>> entered;
    int stays = 0;
    relay->OnEnter = [&](std::shared_ptr<Collision> c) {
        entered.push_back(c);
        Note("Enter", c->collider.Get());
    };
    relay->OnStay = [&](const std::shared_ptr<Collision>&) { ++stays; };
    relay->OnExit = [&](std::shared_ptr<Collision> c) { Note("Exit", c->collider.Get()); };
    Steps(20);
    // Gravity goes off and the speed is cleared before the ball is lifted, so it hangs at height 5
    // and cannot fall back for a second Enter.
    ball->SetUseGravity(false);
    ball->SetVelocity({});
    ball->SetPosition({0, 5, 0});
    Steps(3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_THAT(calls.front(), testing::EndsWith("Enter Ground"));
    // Twenty steps came before the move, so the first step that finds the bodies apart is number
    // 21.
    EXPECT_EQ(calls.back(), "21 Exit Ground");
    // Stays begin on the step after Enter and run through step 20. An Enter in frame 4, for
    // example, would leave 20 - 4 = 16 of them.
    EXPECT_EQ(stays, 20 - std::stoi(calls.front()));
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered.front()->collider.Get(), ground);
    EXPECT_GT(entered.front()->ContactCount(), 0);
}

TEST_F(ActionTriggerRelaysTest, TriggerRelayCallsItsActionsWithTheOtherCollider) {
    auto* gate = Make("Gate", {0, 0, 0})->AddComponent<BoxCollider>();
    gate->SetIsTrigger(true);
    ActionTriggerTrigger* relay = ActionTriggerTrigger::Get(gate);
    // Unlike the collision relay, this one hands over a reference to the other collider, which may
    // have become null by the time it is read.
    relay->OnEnter = [&](Ref<Collider> other) { Note("Enter", other.Get()); };
    relay->OnExit = [&](Ref<Collider> other) { Note("Exit", other.Get()); };
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    ball->SetUseGravity(false);
    Steps(3);  // no OnStay set: the stays go nowhere
    Object::Destroy(ball->GetGameObject());
    Steps(2);
    // The ball overlaps from the first step. Destroy is called after step 3 and the exit comes in
    // step 5, when the collider no longer exists, hence "null" in place of its name.
    EXPECT_THAT(calls, ElementsAre("1 Enter Ball", "5 Exit null"));
}

TEST_F(ActionTriggerRelaysTest, AFailingActionIsLoggedAndTheOtherRelaysStillHear) {
    auto* gate = Make("Gate", {0, 0, 0})->AddComponent<BoxCollider>();
    gate->SetIsTrigger(true);
    // The gate's action throws, while the ball has a relay of its own for the same contact. The
    // exception must end up in the log without stopping the step or keeping the ball's relay from
    // its call.
    ActionTriggerTrigger::Get(gate)->OnEnter = [](Ref<Collider>) {
        throw System::InvalidOperationException("script error in OnEnter");
    };
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    ball->SetUseGravity(false);
    ActionTriggerTrigger::Get(ball)->OnEnter = [&](Ref<Collider> other) { Note("Enter", other.Get()); };
    Steps(1);
    EXPECT_THAT(calls, ElementsAre("1 Enter Gate"));
    // One contact gives one Enter, so the error is logged once.
    EXPECT_EQ(log.Count(LogType::Exception, "script error in OnEnter"), 1u);
}

TEST_F(ActionTriggerRelaysTest, DescriptionsOfferTheActionsAndGet) {
    for (const TypeInfo* type :
         {&ActionCollisionTrigger::StaticType(), &ActionTriggerTrigger::StaticType()}) {
        SCOPED_TRACE(type->fullName);
        EXPECT_EQ(type->Namespace(), "");
        EXPECT_EQ(type->base, &MonoBehaviour::StaticType());
        EXPECT_TRUE(static_cast<bool>(type->createComponent));
        for (const char* action : {"OnEnter", "OnExit", "OnStay"}) {
            const MemberInfo* member = type->FindMember(action);
            ASSERT_NE(member, nullptr) << action;
            EXPECT_EQ(member->type.kind, FieldKind::Callable);
            EXPECT_TRUE(member->CanWrite());
        }
        // Two static overloads are described, one taking a game object and one taking a component.
        EXPECT_EQ(type->FindMethods("Get", true).size(), 2u);
    }
    // The signature tells scripts what an action receives: the whole collision for one relay, just
    // the other collider for the other.
    EXPECT_EQ(ActionCollisionTrigger::StaticType().FindMember("OnEnter")->type.signature->fullName,
              "System.Action`1[Engine.Collision]");
    EXPECT_EQ(ActionTriggerTrigger::StaticType().FindMember("OnEnter")->type.signature->fullName,
              "System.Action`1[Engine.Collider]");
}

}  // namespace ActionTriggerRelaysTests
