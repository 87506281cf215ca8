// The event that native code and scripts both listen to: order, a failing handler isolated from the
// rest, handlers added or removed while it raises, removal by the script function, and script listeners
// from before a reboot dropped without a word.
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/script_event.h"
#include "support/log_capture.h"

namespace ScriptEventTests {

using namespace Platform;

// Stands in for a script function. It writes into the test's own vector through a reference, so
// that vector must be alive whenever the event is invoked.
class Listener final : public Callable {
  public:
    Listener(std::vector<std::string>& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    Value Invoke(std::span<const Value> args) override {
        // Throws before anything is recorded, so a failing listener leaves no entry in the calls.
        if (name_ == "failing") {
            throw std::runtime_error("listener failed");
        }
        // The argument is read as int64_t although the event is declared with int; std::get would
        // throw if the value arrived as another type.
        calls_.push_back(name_ + " " + std::to_string(std::get<int64_t>(args[0])));
        return {};
    }
    bool IsLive() const override { return live; }
    bool live = true;

  private:
    std::vector<std::string>& calls_;
    std::string name_;
};

TEST(ScriptEventTest, RunsEveryHandlerInOrderAndIsolatesOneThatFails) {
    TestSupport::LogCapture log;
    ScriptEvent<int> event;
    std::vector<std::string> calls;
    event.Add([&](int v) { calls.push_back("native " + std::to_string(v)); });
    event.AddListener(std::make_shared<Listener>(calls, "failing"));
    auto script = std::make_shared<Listener>(calls, "script");
    event.AddListener(script);
    // A null listener is not stored, as the count at the end shows.
    event.AddListener(nullptr);
    event.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"native 7", "script 7"}));
    EXPECT_EQ(log.Count(LogType::Exception, "listener failed"), 1u);
    event.RemoveListener(script);
    // Native, failing and script made three; removing script leaves two. The failing one stays
    // registered even though it threw.
    EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST(ScriptEventTest, HandlersChangedWhileRaisingTakeEffectAsTheyShould) {
    ScriptEvent<int> event;
    std::vector<std::string> calls;
    EventHandle second = 0;
    // The handle is captured by reference because it is assigned only after this handler has been
    // added.
    event.Add([&](int) {
        calls.push_back("first");
        event.Remove(second);
        event.Add([&](int) { calls.push_back("added"); });
    });
    second = event.Add([&](int) { calls.push_back("second"); });
    event.Invoke(1);
    // Neither change shows up as a call: the removed handler is skipped although its turn was
    // still to come, and the added one does not run in the raise that added it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    event.RemoveAllListeners();
    event.Invoke(2);
    EXPECT_TRUE(calls.empty());
}

TEST(ScriptEventTest, ListenersOfAReplacedScriptDomainAreDroppedQuietly) {
    TestSupport::LogCapture log;
    ScriptEvent<int> event;
    std::vector<std::string> calls;
    auto stale = std::make_shared<Listener>(calls, "stale");
    event.AddListener(stale);
    event.AddListener(std::make_shared<Listener>(calls, "live"));
    // The listener goes dead only after it was added, so it has to be noticed while raising.
    stale->live = false;
    event.Invoke(3);
    event.Invoke(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"live 3", "live 4"}));
    // Not calling the dead listener would not be enough; it must also have left the list.
    EXPECT_EQ(event.ListenerCount(), 1u);
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace ScriptEventTests
