// A button's click event as scripts hold it: listeners added and removed by identity, run in order, each
// isolated from another's failure, alongside the button's own click handlers.
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "support/engine_fixture.h"

using namespace Platform;

namespace {

// A listener that records its name when called, or fails.
class Recording final : public Callable {
  public:
    Recording(std::vector<std::string>& calls, std::string name, bool fails = false)
        : calls_(calls), name_(std::move(name)), fails_(fails) {}
    Value Invoke(std::span<const Value> /*args*/) override {
        if (fails_) {
            throw std::runtime_error(name_ + " failed");
        }
        calls_.push_back(name_);
        return {};
    }

  private:
    std::vector<std::string>& calls_;
    std::string name_;
    bool fails_;
};

class ButtonClickedEventTest : public TestSupport::EngineTest {
  protected:
    std::shared_ptr<Callable> Listener(const std::string& name, bool fails = false) {
        return std::make_shared<Recording>(calls, name, fails);
    }
    UI::Button& button = *GameObject::Create("B")->AddComponent<UI::Button>();
    std::vector<std::string> calls;
};

TEST_F(ButtonClickedEventTest, RemovesTheMostRecentRegistrationOfTheSameCallableOnly) {
    auto event = button.ClickedEvent();
    auto a = Listener("a");
    auto b = Listener("b");
    event->AddListener(a);
    event->AddListener(b);
    event->AddListener(a);
    event->RemoveListener(a);
    event->RemoveListener(Listener("a"));  // another callable, though alike: not registered
    event->RemoveListener(nullptr);
    event->AddListener(nullptr);
    event->Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(event->ListenerCount(), 2u);
}

TEST_F(ButtonClickedEventTest, AFailingListenerIsLoggedAndTheRestStillRun) {
    int hostClicks = 0;
    button.OnClick().Add([&hostClicks] { ++hostClicks; });
    auto event = button.ClickedEvent();
    event->AddListener(Listener("first"));
    event->AddListener(Listener("broken", true));
    event->AddListener(Listener("last"));
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(hostClicks, 1);
    EXPECT_EQ(log.Count(LogType::Exception), 1u);

    button.SetInteractable(false);
    EXPECT_FALSE(button.Click());
    event->Invoke();  // bots and tests press through the event whatever the button's state
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(hostClicks, 2);

    event->RemoveAllListeners();
    EXPECT_FALSE(button.OnClick().HasSubscribers());
}

TEST_F(ButtonClickedEventTest, AHeldEventOutlivesItsDestroyedButtonHarmlessly) {
    auto event = button.ClickedEvent();
    Object::DestroyImmediate(button.GetGameObject());
    event->AddListener(Listener("late"));
    event->Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

}  // namespace
