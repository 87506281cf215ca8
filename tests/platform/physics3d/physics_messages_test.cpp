// Contact and trigger messages: one per pair, side and physics step, Enter then Stay then Exit, to the
// enabled receivers of the objects involved, with the collision seen from each side.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "physics_fixture.h"
#include "platform/engine/debug.h"
#include "platform/physics3d/physics.h"
#include "platform/physics3d/physics_world.h"

namespace PhysicsMessagesTests {

using namespace Platform;
using PhysicsTests::MessageLog;
using PhysicsTests::PhysicsTest;
using testing::ElementsAre;
using testing::IsEmpty;
using Lines = std::vector<std::string>;

class PhysicsMessagesTest : public PhysicsTest {
  protected:
    // A ball of radius 0.5 moving along +x at 5 m/s without gravity, from x = `x`.
    Rigidbody* Glider(float x) {
        Rigidbody* ball = Ball("Glider", {x, 0, 0});
        ball->SetUseGravity(false);
        ball->SetVelocity({5, 0, 0});
        return ball;
    }
    // A static trigger box, 1 wide, around the origin.
    BoxCollider* Gate() {
        auto* box = Make("Gate", {0, 0, 0})->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        return box;
    }
};

// The frames of `lines` whose message is `message`.
std::vector<int> FramesOf(const Lines& lines, const std::string& message) {
    std::vector<int> frames;
    for (const std::string& line : lines) {
        if (line.find(" " + message + " ") != std::string::npos) {
            frames.push_back(std::stoi(line));
        }
    }
    return frames;
}

// Each frame of `lines` holds one message at most, and the messages run Enter, Stay..., Exit.
void ExpectOnePerStepInOrder(const Lines& lines, const std::string& kind) {
    ASSERT_GE(lines.size(), 2u);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(std::stoi(lines[i]), std::stoi(lines[i - 1]) + 1) << lines[i];
    }
    EXPECT_THAT(lines.front(), testing::HasSubstr(kind + "Enter"));
    EXPECT_THAT(lines.back(), testing::HasSubstr(kind + "Exit"));
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_THAT(lines[i], testing::HasSubstr(kind + "Stay"));
    }
}

TEST_F(PhysicsMessagesTest, ContactMessagesComeOncePerStepToBothSides) {
    BoxCollider* ground = Ground();
    auto* groundLog = ground->GetGameObject()->AddComponent<MessageLog>();
    Rigidbody* ball = Ball("Ball", {0, 1, 0});
    auto* ballLog = ball->GetGameObject()->AddComponent<MessageLog>();
    Steps(40);  // falls 0.5 m in about 0.32 s, then rests
    ball->SetUseGravity(false);
    ball->SetVelocity({});
    ball->GetGameObject()->GetTransform()->SetPosition({0, 5, 0});
    Steps(5);
    ExpectOnePerStepInOrder(ballLog->lines, "Collision");
    EXPECT_EQ(groundLog->lines.size(), ballLog->lines.size());
    EXPECT_EQ(FramesOf(groundLog->lines, "CollisionEnter"), FramesOf(ballLog->lines, "CollisionEnter"));
    EXPECT_EQ(FramesOf(ballLog->lines, "CollisionExit"), std::vector<int>{41});
    EXPECT_THAT(ballLog->lines.front(), testing::EndsWith("CollisionEnter Ground"));
    EXPECT_THAT(groundLog->lines.front(), testing::EndsWith("CollisionEnter Ball"));
    // The landing seen from each side.
    const auto& landing = *ballLog->collisions.front();
    EXPECT_EQ(landing.collider.Get(), ground);
    EXPECT_EQ(landing.rigidbody.Get(), nullptr);
    EXPECT_EQ(landing.GetGameObject(), ground->GetGameObject());
    ASSERT_GT(landing.ContactCount(), 0);
    const ContactPoint contact = landing.GetContact(0);
    EXPECT_NEAR(contact.normal.y, 1, 1e-4f);  // from the ground towards the ball
    EXPECT_NEAR(contact.point.y, 0, 1e-3f);   // on the ground's top
    EXPECT_NEAR(contact.point.x, 0, 1e-3f);
    EXPECT_EQ(contact.thisCollider.Get(), ball->GetGameObject()->GetComponent<Collider>());
    EXPECT_EQ(contact.otherCollider.Get(), ground);
    EXPECT_GT(landing.relativeVelocity.y, 2.5f);  // the ground's velocity minus the falling ball's
    EXPECT_GT(landing.impulse.y, 0);
    const auto& seenByGround = *groundLog->collisions.front();
    EXPECT_EQ(seenByGround.rigidbody.Get(), ball);
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1, 1e-4f);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -landing.relativeVelocity.y, 1e-5f);
    EXPECT_THROW(landing.GetContact(landing.ContactCount()), System::ArgumentOutOfRangeException);
    // The exit carries no contacts.
    EXPECT_EQ(ballLog->collisions.back()->ContactCount(), 0);
}

TEST_F(PhysicsMessagesTest, TriggerMessagesComeOncePerStepWhileABodyPassesThrough) {
    auto* gateLog = Gate()->GetGameObject()->AddComponent<MessageLog>();
    Rigidbody* glider = Glider(-2);
    auto* gliderLog = glider->GetGameObject()->AddComponent<MessageLog>();
    Steps(60);  // 0.1 m per step: overlaps from x = -1 to x = 1
    ExpectOnePerStepInOrder(gateLog->lines, "Trigger");
    EXPECT_EQ(gliderLog->lines.size(), gateLog->lines.size());
    EXPECT_THAT(gateLog->lines.front(), testing::EndsWith("TriggerEnter Glider"));
    EXPECT_THAT(gliderLog->lines.front(), testing::EndsWith("TriggerEnter Gate"));
    // About 2 m of overlap at 0.1 m per step, and nothing pushed the body.
    EXPECT_NEAR(static_cast<double>(gateLog->lines.size()), 21, 2);
    EXPECT_NEAR(glider->Velocity().x, 5, 1e-5f);
    EXPECT_THAT(FramesOf(gateLog->lines, "CollisionEnter"), IsEmpty());
}

TEST_F(PhysicsMessagesTest, TriggersOnBodiesFollowThem) {
    Rigidbody* glider = Glider(-3);
    GameObject* sensor = Make("Sensor", {-3, 0, 0}, glider->GetGameObject());
    auto* box = sensor->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({0.2f, 0.2f, 0.2f});
    EXPECT_EQ(box->AttachedRigidbody(), glider);
    auto* pole = Make("Pole", {0, 0, 0})->AddComponent<BoxCollider>();
    pole->SetSize({0.2f, 4, 0.2f});
    pole->SetIsTrigger(true);
    auto* bodyLog = glider->GetGameObject()->AddComponent<MessageLog>();
    auto* sensorLog = sensor->AddComponent<MessageLog>();
    Steps(60);
    // Both the sensor's object and its body's object hear of the sensor's overlaps and of the ball's.
    EXPECT_FALSE(sensorLog->lines.empty());
    EXPECT_THAT(FramesOf(sensorLog->lines, "TriggerEnter").size(), 1u);
    EXPECT_EQ(FramesOf(bodyLog->lines, "TriggerEnter").size(), 2u);
    EXPECT_NEAR(box->WorldBounds().center.x, PositionOf(*glider).x, 1e-4f);
}

TEST_F(PhysicsMessagesTest, StaticCollidersNeverMeetEachOther) {
    auto* gateLog = Gate()->GetGameObject()->AddComponent<MessageLog>();
    auto* wall = Make("Wall", {0.2f, 0, 0})->AddComponent<BoxCollider>();
    auto* wallLog = wall->GetGameObject()->AddComponent<MessageLog>();
    GameObject* moving = Make("Kinematic", {0.3f, 0, 0});
    moving->AddComponent<BoxCollider>();
    moving->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* kinematicLog = moving->AddComponent<MessageLog>();
    Steps(5);
    EXPECT_THAT(wallLog->lines, IsEmpty());  // a kinematic body does not touch a static collider...
    // ...but enters a trigger, which meets whatever has a body.
    EXPECT_THAT(kinematicLog->lines,
                ElementsAre("1 TriggerEnter Gate", "2 TriggerStay Gate", "3 TriggerStay Gate",
                            "4 TriggerStay Gate", "5 TriggerStay Gate"));
    EXPECT_EQ(gateLog->lines.size(), 5u);
}

TEST_F(PhysicsMessagesTest, AColliderThatLeavesEndsItsContactsWithOneExit) {
    auto* gateLog = Gate()->GetGameObject()->AddComponent<MessageLog>();
    Rigidbody* sitter = Ball("Sitter", {0, 0, 0});
    sitter->SetUseGravity(false);
    Steps(3);
    const size_t colliders = PhysicsWorld::Current().ColliderCount();
    Object::Destroy(sitter->GetGameObject());
    Steps(3);
    // Destroyed at the end of the next frame, after that frame's step.
    EXPECT_THAT(gateLog->lines,
                ElementsAre("1 TriggerEnter Sitter", "2 TriggerStay Sitter", "3 TriggerStay Sitter",
                            "4 TriggerStay Sitter", "5 TriggerExit null"));
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), colliders - 1);
    // A disabled collider leaves as well, and comes back with a new Enter.
    Rigidbody* other = Ball("Other", {0, 0, 0});
    other->SetUseGravity(false);
    Steps(2);
    auto* sphere = other->GetGameObject()->GetComponent<SphereCollider>();
    sphere->SetEnabled(false);
    EXPECT_FALSE(sphere->InWorld());
    Steps(1);
    sphere->SetEnabled(true);
    Steps(1);
    EXPECT_THAT(Lines(gateLog->lines.end() - 4, gateLog->lines.end()),
                ElementsAre("7 TriggerEnter Other", "8 TriggerStay Other", "9 TriggerExit Other",
                            "10 TriggerEnter Other"));
}

TEST_F(PhysicsMessagesTest, OnlyEnabledReceiversHearAndAFailingOneStopsNoOther) {
    Gate();
    Rigidbody* glider = Glider(0);
    glider->SetVelocity({});
    GameObject* go = glider->GetGameObject();
    auto* failing = go->AddComponent<MessageLog>();
    failing->then = [] { throw System::InvalidOperationException("receiver broke"); };
    auto* disabled = go->AddComponent<MessageLog>();
    disabled->SetEnabled(false);
    auto* listening = go->AddComponent<MessageLog>();
    Steps(2);
    EXPECT_EQ(failing->lines.size(), 2u);
    EXPECT_THAT(disabled->lines, IsEmpty());
    EXPECT_THAT(listening->lines, ElementsAre("1 TriggerEnter Gate", "2 TriggerStay Gate"));
    EXPECT_EQ(log.Count(LogType::Exception, "receiver broke"), 2u);
}

TEST_F(PhysicsMessagesTest, AReceiverMayDestroyWhatTouchesIt) {
    auto* gate = Gate();
    auto* gateLog = gate->GetGameObject()->AddComponent<MessageLog>();
    Rigidbody* glider = Glider(-0.6f);
    GameObject* gliderObject = glider->GetGameObject();
    bool destroyed = false;
    gateLog->then = [&] {
        if (!std::exchange(destroyed, true)) {
            Object::DestroyImmediate(gliderObject);
        }
    };
    Steps(3);
    // The glider's side of the first message went nowhere; the gate heard the overlap end.
    EXPECT_THAT(gateLog->lines, ElementsAre("1 TriggerEnter Glider", "2 TriggerExit null"));
    EXPECT_EQ(PhysicsWorld::Current().BodyCount(), 0u);
}

}  // namespace PhysicsMessagesTests
