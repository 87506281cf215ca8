// Native messages sent from several threads at once, as the vendor libraries' own threads do: each arrives
// once, on the main thread, in the order its thread sent it.
#include "platform/engine/native_messages.h"

#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "support/engine_fixture.h"

namespace {

using Platform::NativeMessages;

class Counter : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType() {
        static const Platform::TypeInfo type = Platform::TypeBuilder<Counter>("Tests.Counter")
                                                   .Base<Platform::MonoBehaviour>()
                                                   .Method("OnText", &Counter::OnText)
                                                   .Build();
        return type;
    }
    const Platform::TypeInfo& GetTypeInfo() const override { return StaticType(); }

    void OnText(const std::string& text) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        const size_t colon = text.find(':');
        const int sender = std::stoi(text.substr(0, colon));
        const int sequence = std::stoi(text.substr(colon + 1));
        EXPECT_EQ(sequence, next[sender]) << "thread " << sender << " out of order";
        next[sender] = sequence + 1;
        ++received;
    }

    std::thread::id mainThread = std::this_thread::get_id();
    std::map<int, int> next;
    int received = 0;
};

class NativeMessagesThreadedTest : public TestSupport::EngineTest {};

TEST_F(NativeMessagesThreadedTest, MessagesFromManyThreadsArriveOnceAndInEachThreadsOrder) {
    Counter* counter = Platform::GameObject::Create("Counter")->AddComponent<Counter>();
    constexpr int kThreads = 6;
    constexpr int kEach = 500;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                // The queue is far larger than one sender's share, so nothing is dropped.
                while (
                    !NativeMessages::Send("Counter", "OnText", std::to_string(t) + ":" + std::to_string(i))) {
                    std::this_thread::yield();
                }
            }
        });
    }
    // Frames run while the senders are still at work.
    while (counter->received < kThreads * kEach) {
        Frame();
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    Frame();
    EXPECT_EQ(counter->received, kThreads * kEach);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(counter->next[t], kEach);
    }
}

}  // namespace
