// The native-message facility: texts addressed to a scene object and a method by name, delivered on the
// main thread at the next frame to every component that has that method.
#include "platform/engine/native_messages.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "support/engine_fixture.h"

namespace {

using Platform::LogType;
using Platform::NativeMessages;

// One list shared by every receiver in the process. It outlives a single test, so the fixture has
// to empty it.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// Receives "OnResult" and "Fail"; a method of one argument that is not a text is no receiver.
class Receiver : public Platform::MonoBehaviour {
  public:
    // The description is built on the first call and the same object is returned by reference from
    // then on. OnNumber is registered although it takes an int, so that a lookup by name can find
    // a method whose argument does not fit.
    static const Platform::TypeInfo& StaticType() {
        static const Platform::TypeInfo type = Platform::TypeBuilder<Receiver>("Tests.Receiver")
                                                   .Base<Platform::MonoBehaviour>()
                                                   .Method("OnResult", &Receiver::OnResult)
                                                   .Method("Fail", &Receiver::Fail)
                                                   .Method("OnNumber", &Receiver::OnNumber)
                                                   .Build();
        return type;
    }
    const Platform::TypeInfo& GetTypeInfo() const override { return StaticType(); }

    void OnResult(const std::string& text) {
        // The object's name goes in front so a test can tell who was reached: "one" delivered to
        // Target is recorded as "Target:one".
        Heard().push_back(GetGameObject()->Name() + ":" + text);
        if (text == "send again") {
            // This runs in the middle of a delivery, so the new message joins the queue while that
            // queue is being worked through.
            NativeMessages::Send("Target", "OnResult", "sent while delivering");
        }
    }
    // The text is repeated in the exception so that the test can find this very failure in the
    // log.
    void Fail(const std::string& text) {
        throw System::InvalidOperationException("receiver failed on " + text);
    }
    void OnNumber(int value) { Heard().push_back("number " + std::to_string(value)); }
};

// Inherits the receiver's methods through its described base.
class DerivedReceiver : public Receiver {
  public:
    static const Platform::TypeInfo& StaticType() {
        // No method is listed here, so a lookup of "OnResult" on this type succeeds only by going
        // on to the base description.
        static const Platform::TypeInfo type =
            Platform::TypeBuilder<DerivedReceiver>("Tests.DerivedReceiver").Base<Receiver>().Build();
        return type;
    }
    // Without this override the virtual call would report Receiver's description for a
    // DerivedReceiver.
    const Platform::TypeInfo& GetTypeInfo() const override { return StaticType(); }
};

class NativeMessagesTest : public TestSupport::EngineTest {
  protected:
    // Clearing before the test body keeps entries of an earlier test out of the exact comparisons
    // below.
    NativeMessagesTest() { Heard().clear(); }
};

TEST_F(NativeMessagesTest, AMessageReachesEveryReceiverOfTheNamedObjectAtTheNextFrame) {
    Platform::GameObject* target = Platform::GameObject::Create("Target");
    target->AddComponent<Receiver>();
    target->AddComponent<DerivedReceiver>();
    // This receiver has the same method on another object. Had it been reached too, an "Other:"
    // entry would break the comparison below.
    Platform::GameObject::Create("Other")->AddComponent<Receiver>();
    EXPECT_TRUE(NativeMessages::Send("Target", "OnResult", R"({"a": 1})"));
    EXPECT_TRUE(Heard().empty()) << "never inside Send";
    EXPECT_EQ(NativeMessages::PendingCount(), 1u);
    Frame();
    // The two equal entries come from the two components on Target, one from each.
    EXPECT_EQ(Heard(), (std::vector<std::string>{R"(Target:{"a": 1})", R"(Target:{"a": 1})"}));
    EXPECT_EQ(NativeMessages::PendingCount(), 0u);
    // A further frame adds nothing, which shows that a delivered message is not kept for a second
    // round.
    Frame();
    EXPECT_EQ(Heard().size(), 2u);
}

TEST_F(NativeMessagesTest, MessagesKeepTheirOrderAndOnesSentDuringDeliveryWaitAFrame) {
    Platform::GameObject::Create("Target")->AddComponent<Receiver>();
    // The empty text is a message like the others and must arrive as "Target:". The second text
    // makes the receiver send one more during delivery.
    for (const char* text : {"one", "send again", "", "three"}) {
        NativeMessages::Send("Target", "OnResult", text);
    }
    Frame();
    // The comparison is exact: the message sent while handling the second of the four is still
    // absent after the fourth.
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"Target:one", "Target:send again", "Target:", "Target:three"}));
    Frame();
    EXPECT_EQ(Heard().back(), "Target:sent while delivering");
}

TEST_F(NativeMessagesTest, MissingObjectsAndMethodsAreWarningsAndAFailingReceiverStopsNothing) {
    Platform::GameObject* target = Platform::GameObject::Create("Target");
    target->AddComponent<Receiver>();
    Platform::GameObject* hidden = Platform::GameObject::Create("Hidden");
    hidden->AddComponent<Receiver>();
    // The component stays attached, but an inactive object is treated as if there were none of
    // that name.
    hidden->SetActive(false);
    NativeMessages::Send("Nobody", "OnResult", "x");
    NativeMessages::Send("Hidden", "OnResult", "x");
    NativeMessages::Send("Target", "NoSuchMethod", "x");
    // The method exists but takes an int. The text "5" is not converted, and the warning names the
    // signature that was looked for.
    NativeMessages::Send("Target", "OnNumber", "5");
    NativeMessages::Send("Target", "Fail", "bad input");
    // Queued behind the failing message on purpose: it arrives only if the exception is caught for
    // each message and not around the whole delivery.
    NativeMessages::Send("Target", "OnResult", "after the failure");
    NativeMessages::Send("Target/Child", "OnResult", "a path is no name");
    Frame();
    // Of the seven messages sent, one is recorded.
    EXPECT_EQ(Heard(), std::vector<std::string>{"Target:after the failure"});
    EXPECT_EQ(log.Count(LogType::Warning, "no active object \"Nobody\""), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "no active object \"Hidden\""), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "no active object \"Target/Child\""), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "\"Target\" has no receiver of NoSuchMethod(string)"), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "\"Target\" has no receiver of OnNumber(string)"), 1u);
    EXPECT_EQ(log.Count(LogType::Exception, "receiver failed on bad input"), 1u);
}

TEST_F(NativeMessagesTest, AFullQueueDropsNewMessagesAndSaysSoOnce) {
    Platform::GameObject::Create("Target")->AddComponent<Receiver>();
    // Filling the queue exactly to its limit needs every Send to be accepted, so the first refusal
    // ends the test here.
    for (size_t i = 0; i < NativeMessages::MAX_PENDING; ++i) {
        ASSERT_TRUE(NativeMessages::Send("Target", "OnResult", "m"));
    }
    EXPECT_FALSE(NativeMessages::Send("Target", "OnResult", "dropped 1"));
    EXPECT_FALSE(NativeMessages::Send("Target", "OnResult", "dropped 2"));
    Frame();
    EXPECT_EQ(Heard().size(), NativeMessages::MAX_PENDING);
    // The two refusals are added up and reported in one warning, not one for each.
    EXPECT_EQ(log.Count(LogType::Warning, "NativeMessages: 2 message(s) dropped"), 1u);
    // The frame emptied the queue, so sending works again after an overflow.
    EXPECT_TRUE(NativeMessages::Send("Target", "OnResult", "room again"));
    Frame();
    EXPECT_EQ(Heard().back(), "Target:room again");
}

TEST_F(NativeMessagesTest, MessagesLeftWhenTheEngineEndsAreNotDeliveredToTheNext) {
    NativeMessages::Send("Target", "OnResult", "from the old run");
    // Ending the engine must empty the queue by itself, since no frame runs between the Send and
    // the count.
    engine.reset();
    EXPECT_EQ(NativeMessages::PendingCount(), 0u);
}

}  // namespace
