// The report channel between a fleet and a client: whole messages, never a blocking call, and a peer
// that went away read as such.
#include <string>

#include <gtest/gtest.h>

#include "platform/process/message_channel.h"

namespace MessageChannelTests {

using Platform::MessageChannel;

// Both ends come from one CreatePair call and live in this process, so the test sends and receives
// on one thread. That works because neither call waits.
TEST(MessageChannelTest, CarriesWholeMessagesInOrder) {
    std::string error;
    auto pair = MessageChannel::CreatePair(error);
    ASSERT_TRUE(pair) << error;
    auto& [ours, theirs] = *pair;
    EXPECT_EQ(theirs.Send("first"), MessageChannel::SendResult::Sent);
    // Exactly MAX_MESSAGE_BYTES is still accepted; the next test sends one byte more and gets
    // TooLong.
    EXPECT_EQ(theirs.Send(std::string(MessageChannel::MAX_MESSAGE_BYTES, 'x')),
              MessageChannel::SendResult::Sent);
    std::string message;
    ASSERT_EQ(ours.Receive(message), MessageChannel::ReceiveResult::Message);
    EXPECT_EQ(message, "first");
    ASSERT_EQ(ours.Receive(message), MessageChannel::ReceiveResult::Message);
    EXPECT_EQ(message.size(), MessageChannel::MAX_MESSAGE_BYTES);
    // Both ends are still open, so a drained channel reads as Empty and not as Closed.
    EXPECT_EQ(ours.Receive(message), MessageChannel::ReceiveResult::Empty);
}

TEST(MessageChannelTest, AFullChannelDropsATooLongMessageIsRefusedAndAGonePeerReadsAsClosed) {
    std::string error;
    auto pair = MessageChannel::CreatePair(error);
    ASSERT_TRUE(pair) << error;
    auto& [ours, theirs] = *pair;
    EXPECT_EQ(theirs.Send(std::string(MessageChannel::MAX_MESSAGE_BYTES + 1, 'x')),
              MessageChannel::SendResult::TooLong);
    // Nobody reads: the sender is told, it does not wait.
    MessageChannel::SendResult result = MessageChannel::SendResult::Sent;
    // The cap of 100000 rounds (100 MB) ends the loop even if the channel never fills; the check
    // below then fails on Sent instead of the test hanging.
    for (int i = 0; i < 100000 && result == MessageChannel::SendResult::Sent; ++i) {
        result = theirs.Send(std::string(1000, 'y'));
    }
    EXPECT_EQ(result, MessageChannel::SendResult::Full);
    ours.Close();
    // The result moves from Full to Closed, so a sender can tell a slow reader from one that has
    // left.
    EXPECT_EQ(theirs.Send("late"), MessageChannel::SendResult::Closed);
    std::string message;
    EXPECT_EQ(theirs.Receive(message), MessageChannel::ReceiveResult::Closed);
    EXPECT_EQ(ours.Receive(message), MessageChannel::ReceiveResult::Closed);
}

TEST(MessageChannelTest, AdoptingADescriptorThatIsNotOpenGivesAClosedChannel) {
    // -1 can never be a descriptor; 987654 could be one, and the test counts on it not being open.
    for (const int fd : {-1, 987654}) {
        const MessageChannel channel = MessageChannel::Adopt(fd);
        EXPECT_FALSE(channel.IsOpen()) << fd;
        EXPECT_EQ(channel.Send("x"), MessageChannel::SendResult::Closed);
    }
}

}  // namespace MessageChannelTests

#include "platform/process/descriptor_limit.h"

namespace MessageChannelTests {

TEST(DescriptorLimitTest, RaisesTheSoftLimitWhereItCanAndSaysWhenItCannot) {
    std::string error;
    EXPECT_TRUE(Platform::DescriptorLimit::Ensure(64, error)) << error;
    // The uint64_t operand matters: shifting a 32-bit int by 40 is undefined. The result, about
    // 1.1 trillion, is more descriptors than the hard limit is expected to allow.
    EXPECT_FALSE(Platform::DescriptorLimit::Ensure(uint64_t{1} << 40, error));
    EXPECT_NE(error.find("are needed (raise the hard limit"), std::string::npos) << error;
}

}  // namespace MessageChannelTests
