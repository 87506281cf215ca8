/*
 * Tests the layers between a socket and its received messages without opening a socket: the length
 * header, the reassembly of frames from arbitrary reads, the stream buffer and its pool, the
 * message queue and the status names. In the framing tests bytes are appended to a StreamBuffer at
 * curLen, and FrameReassembler::Consume hands complete payloads to a sink, moves the rest to the
 * front and lowers curLen to match. The pool is static state, so its tests run in a fixture that
 * clears it before and after.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "network/frame_header.h"
#include "network/frame_reassembler.h"
#include "network/message_queue.h"
#include "network/socket_status.h"
#include "network/stream_buffer.h"
#include "network/stream_buffer_pool.h"
#include "network/vx_tcp_network_support.h"

using namespace Framework::Network;
using NetworkTest::Frame;
using NetworkTest::Text;
using TestSupport::BytesOf;

namespace {

// Appends `bytes` to the buffer as a receive would, then reassembles; returns the payloads as text.
std::vector<std::string> Feed(StreamBuffer& buffer, int& curLen, const std::vector<uint8_t>& bytes) {
    // The copy does not check for room, so callers keep curLen plus the new bytes within the
    // buffer's size. Consume then takes curLen by reference and leaves in it the number of bytes
    // still waiting, which is where the next call appends.
    std::copy(bytes.begin(), bytes.end(), buffer.WritableAt(curLen));
    curLen += static_cast<int>(bytes.size());
    buffer.NoteWritten(curLen);
    std::vector<std::string> payloads;
    FrameReassembler::Consume(buffer, curLen, [&](std::vector<uint8_t>&& p) { payloads.push_back(Text(p)); });
    return payloads;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace

TEST(VxTcpNetworkFraming, HeaderIsBigEndianAndCountsThePayloadOnly) {
    // Read in the opposite byte order these bytes would give 65536, so the test tells the two
    // orders apart.
    const uint8_t header[] = {0x00, 0x00, 0x01, 0x00};
    EXPECT_EQ(FrameHeader::Read(header), 256u);
    const std::vector<uint8_t> frame = Frame("abc");
    EXPECT_EQ(frame, (std::vector<uint8_t>{0, 0, 0, 3, 'a', 'b', 'c'}));
    uint8_t written[4];
    FrameHeader::Write(written, 0x01020304u);
    EXPECT_EQ(std::vector<uint8_t>(written, written + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(VxTcpNetworkFraming, TwoFramesInOneReadAreBothDeliveredInOrder) {
    StreamBuffer buffer(64);
    int curLen = 0;
    // The read holds 9 + 10 bytes, and a single Consume has to go on until no complete frame is
    // left.
    EXPECT_EQ(Feed(buffer, curLen, Concat({Frame("first"), Frame("second")})),
              (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(curLen, 0);
}

TEST(VxTcpNetworkFraming, AFrameSplitAcrossReadsIsDeliveredOnceWhenItsLastByteArrives) {
    StreamBuffer buffer(64);
    int curLen = 0;
    const std::vector<uint8_t> whole = Concat({Frame("split-payload"), Frame("next")});
    // Byte by byte: nothing until the 17th byte completes the first frame.
    std::vector<std::string> delivered;
    // Each payload is tagged with the index of the byte that released it. The first frame has 4 +
    // 13 = 17 bytes and ends at index 16; the second adds 4 + 4 and ends at index 24.
    for (size_t i = 0; i < whole.size(); ++i) {
        for (std::string& p : Feed(buffer, curLen, {whole[i]})) {
            delivered.push_back(p + "@" + std::to_string(i));
        }
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"split-payload@16", "next@24"}));
    EXPECT_EQ(curLen, 0);
}

TEST(VxTcpNetworkFraming, TheIncompleteTailMovesToTheFrontAndCompletesLater) {
    StreamBuffer buffer(32);
    int curLen = 0;
    const std::vector<uint8_t> second = Frame("0123456789");
    std::vector<uint8_t> chunk = Frame("a");
    // Six bytes of the second frame are its whole header and the payload's first two digits, so
    // its length is known but its data is not all there.
    chunk.insert(chunk.end(), second.begin(), second.begin() + 6);
    EXPECT_EQ(Feed(buffer, curLen, chunk), std::vector<std::string>{"a"});
    ASSERT_EQ(curLen, 6);
    // The tail began at offset 5, behind the frame for "a", and must now start at offset 0, where
    // the next header is read.
    EXPECT_EQ(std::vector<uint8_t>(buffer.Data(), buffer.Data() + 6),
              std::vector<uint8_t>(second.begin(), second.begin() + 6));
    EXPECT_EQ(Feed(buffer, curLen, std::vector<uint8_t>(second.begin() + 6, second.end())),
              std::vector<std::string>{"0123456789"});
}

TEST(VxTcpNetworkFraming, FewerThanFourBytesOrAnAnnouncedLengthBeyondTheDataWait) {
    StreamBuffer buffer(16);
    int curLen = 0;
    EXPECT_TRUE(Feed(buffer, curLen, {0, 0, 1}).empty());
    EXPECT_EQ(curLen, 3);
    // 0x00000100 = 256 bytes announced: more than is here, and more than the buffer holds.
    EXPECT_TRUE(Feed(buffer, curLen, {0, 'x', 'y'}).empty());
    // The header is complete now, yet all six bytes stay in place: Consume only waits and does not
    // refuse a length that could never fit.
    EXPECT_EQ(curLen, 6);
}

TEST(VxTcpNetworkFraming, AnEmptyPayloadIsAMessageToo) {
    StreamBuffer buffer(16);
    int curLen = 0;
    // An announced length of 0 is complete with its four header bytes; it must neither be skipped
    // nor stop the loop before "z".
    EXPECT_EQ(Feed(buffer, curLen, Concat({Frame(""), Frame("z")})), (std::vector<std::string>{"", "z"}));
}

TEST(VxTcpNetworkFraming, AFailingSinkStillConsumesItsFrameSoNothingIsHandedOverTwice) {
    StreamBuffer buffer(64);
    int curLen = 0;
    // The frames take 7 and 8 bytes, and two stray header bytes follow, 17 in all.
    const std::vector<uint8_t> bytes = Concat({Frame("bad"), Frame("good"), {0, 0}});
    std::copy(bytes.begin(), bytes.end(), buffer.WritableAt(0));
    curLen = static_cast<int>(bytes.size());
    std::vector<std::string> seen;
    auto sink = [&](std::vector<uint8_t>&& p) {
        seen.push_back(Text(p));
        if (Text(p) == "bad") {
            throw std::runtime_error("boom");
        }
    };
    EXPECT_THROW(FrameReassembler::Consume(buffer, curLen, sink), std::runtime_error);
    // The exception leaves 17 - 7 = 10 bytes: the bad frame is gone, while the good one and the
    // stray bytes were kept.
    EXPECT_EQ(curLen, static_cast<int>(bytes.size()) - 7);
    // No new bytes are needed: this call finds the good frame at the front and leaves the two
    // stray bytes waiting.
    FrameReassembler::Consume(buffer, curLen, sink);
    EXPECT_EQ(seen, (std::vector<std::string>{"bad", "good"}));
    EXPECT_EQ(curLen, 2);
}

TEST(VxTcpNetworkStreamBuffer, SizeMustBePositiveAndTheViewNeedsOneAccessFlag) {
    for (int size : {0, -1}) {
        try {
            StreamBuffer buffer(size);
            FAIL() << "size " << size << " accepted";
        } catch (const System::ArgumentException& e) {
            EXPECT_STREQ(e.what(), "expectedSize must > 0!");
        }
    }
    // With both access flags off the buffer can still be created; the failure comes at its first
    // use.
    StreamBuffer closed(8, false, false);
    uint8_t byte = 1;
    try {
        closed.Write(&byte, 1);
        FAIL() << "write without access";
    } catch (const System::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The stream buffer can not read and can not write!");
    }
    // The flags default to full access. Four bytes fill the buffer, so the position stands at its
    // end and one more must be refused.
    StreamBuffer open(4);
    const uint8_t data[] = {1, 2, 3, 4};
    open.Write(data, 4);
    EXPECT_THROW(open.Write(data, 1), System::ArgumentOutOfRangeException);
    // Rewinds the position without touching the data; without it the read would start at the end.
    open.ResetStream();
    uint8_t back[4] = {};
    open.Read(back, 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(data, data + 4));
}

TEST(VxTcpNetworkStreamBuffer, ClearBufferZeroesEveryWrittenByte) {
    StreamBuffer buffer(4096);
    const uint8_t data[] = {9, 9, 9};
    buffer.Write(data, 3);
    std::fill(buffer.WritableAt(1000), buffer.WritableAt(1000) + 500, uint8_t{7});
    // The fill went straight to the storage and left the stream position at 3, so the buffer has
    // to be told that bytes up to 1000 + 500 are in use. ClearBuffer must honour that mark as well
    // as what Write covered.
    buffer.NoteWritten(1500);
    buffer.ClearBuffer();
    for (int i = 0; i < buffer.Size(); ++i) {
        ASSERT_EQ(buffer.Data()[i], 0) << "at " << i;
    }
}

class VxTcpNetworkPoolTest : public ::testing::Test {
  protected:
    // Counts are compared with exact numbers, so arrays left by an earlier test would break them.
    void SetUp() override { StreamBufferPool::Clear(); }
    void TearDown() override { StreamBufferPool::Clear(); }
};

TEST_F(VxTcpNetworkPoolTest, BuffersComeBackZeroedAndOnlyForTheirExactSize) {
    std::vector<uint8_t> a = StreamBufferPool::GetBuffer(32);
    std::fill(a.begin(), a.end(), uint8_t{0xAB});
    // The address is noted before the move, as the vector gives up its storage then; it is
    // compared later to prove reuse.
    const uint8_t* storage = a.data();
    StreamBufferPool::RecycleBuffer(std::move(a));
    EXPECT_EQ(StreamBufferPool::BufferCount(), 1);

    // An array of 32 would be large enough for 31 bytes, but only an exact match is taken, so the
    // pooled one stays.
    EXPECT_EQ(StreamBufferPool::GetBuffer(31).size(), 31u);
    EXPECT_EQ(StreamBufferPool::BufferCount(), 1);
    std::vector<uint8_t> again = StreamBufferPool::GetBuffer(32);
    EXPECT_EQ(again.data(), storage);
    EXPECT_EQ(again, std::vector<uint8_t>(32, 0));
    EXPECT_EQ(StreamBufferPool::BufferCount(), 0);
}

TEST_F(VxTcpNetworkPoolTest, AtMost501ArraysArePooledAndEmptyOnesNever) {
    StreamBufferPool::RecycleBuffer({});
    EXPECT_EQ(StreamBufferPool::BufferCount(), 0);
    for (int i = 0; i < 501; ++i) {
        StreamBufferPool::RecycleBuffer(std::vector<uint8_t>(8));
    }
    EXPECT_EQ(StreamBufferPool::BufferCount(), 501);
    StreamBufferPool::RecycleBuffer(std::vector<uint8_t>(8));  // the 502nd
    EXPECT_EQ(StreamBufferPool::BufferCount(), 501);
}

TEST_F(VxTcpNetworkPoolTest, PooledBytesAreCappedSoLargeFramesCannotPinMemory) {
    const int big = 8 * 1024 * 1024;
    // Eight arrays of 8 MiB make 64 MiB and are kept; the ninth would pass the byte limit and is
    // dropped, long before the limit on their number matters.
    for (int i = 0; i < 9; ++i) {
        StreamBufferPool::RecycleBuffer(std::vector<uint8_t>(static_cast<size_t>(big)));
    }
    EXPECT_EQ(StreamBufferPool::BufferCount(), 8);
    EXPECT_LE(StreamBufferPool::BufferBytes(), StreamBufferPool::POOL_BYTES_LIMIT);
}

TEST_F(VxTcpNetworkPoolTest, BadSizesFailWithAClearMessage) {
    for (int size : {0, -5}) {
        try {
            StreamBufferPool::GetBuffer(size);
            FAIL();
        } catch (const System::ArgumentException& e) {
            EXPECT_STREQ(e.what(), "expectedSize must > 0!");
        }
        EXPECT_THROW(StreamBufferPool::GetStream(size, true, true), System::ArgumentException);
    }
}

TEST_F(VxTcpNetworkPoolTest, StreamsAreReusedZeroedWithTheirNewFlags) {
    std::unique_ptr<StreamBuffer> stream = StreamBufferPool::GetStream(128, true, true);
    // The raw pointer only serves to compare identities, since ownership moves to the pool when
    // the stream is recycled.
    const StreamBuffer* identity = stream.get();
    const uint8_t data[] = {5, 6, 7};
    stream->Write(data, 3);
    StreamBufferPool::RecycleStream(std::move(stream));
    // A null stream is ignored and must not be counted.
    StreamBufferPool::RecycleStream(nullptr);
    EXPECT_EQ(StreamBufferPool::StreamCount(), 1);
    // The first flag governs writing, so the stream that was writable before comes back read-only.
    std::unique_ptr<StreamBuffer> reused = StreamBufferPool::GetStream(128, false, true);
    EXPECT_EQ(reused.get(), identity);
    EXPECT_FALSE(reused->CanWrite());
    EXPECT_EQ(reused->Position(), 0);
    EXPECT_EQ(reused->Data()[0], 0);
    EXPECT_EQ(reused->Data()[2], 0);
}

TEST_F(VxTcpNetworkPoolTest, CopiesKeepNothingAndEmptyApart) {
    // An absent array stays absent and an empty one stays present, so a caller can still tell the
    // two apart after copying.
    EXPECT_FALSE(StreamBufferPool::DeepCopy(std::optional<std::vector<uint8_t>>()).has_value());
    const std::optional<std::vector<uint8_t>> empty =
        StreamBufferPool::DeepCopy(std::optional(std::vector<uint8_t>()));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    StreamBuffer buffer(8);
    const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8};
    buffer.Write(data, 8);
    // The range is an offset and a count: three bytes from index 2 are 3, 4 and 5.
    EXPECT_EQ(StreamBufferPool::GetBuffer(buffer, 2, 3), (std::vector<uint8_t>{3, 4, 5}));
    EXPECT_EQ(StreamBufferPool::GetBuffer(buffer).size(), 8u);
    // Offset 6 is valid by itself, but 6 + 3 = 9 runs past the eight bytes.
    EXPECT_THROW(StreamBufferPool::GetBuffer(buffer, 6, 3), System::ArgumentOutOfRangeException);
}

TEST(VxTcpNetworkMessageQueue, MoveToHandsOverInOrderAndStaysUsableAfterDispose) {
    MessageQueue queue(10);
    EXPECT_TRUE(queue.Empty());
    queue.Add(BytesOf("a"));
    queue.Add(BytesOf("b"));
    // The target already holds an entry, which shows that MoveTo appends and does not replace.
    std::vector<std::vector<uint8_t>> out{BytesOf("old")};
    queue.MoveTo(out);
    EXPECT_EQ(out, (std::vector<std::vector<uint8_t>>{BytesOf("old"), BytesOf("a"), BytesOf("b")}));
    EXPECT_TRUE(queue.Empty());
    queue.Add(BytesOf("c"));
    queue.Dispose();
    EXPECT_TRUE(queue.Empty());
    // Dispose drops what is waiting but does not close the queue, so a later message is still
    // taken.
    queue.Add(BytesOf("d"));
    EXPECT_EQ(queue.Count(), 1u);
}

TEST(VxTcpNetworkStatus, NamesFollowTheCodes) {
    EXPECT_STREQ(SocketStatusName(-9), "SocketIsNoConnected");
    EXPECT_STREQ(SocketStatusName(-11), "SocketConnectOutOfTime");
    EXPECT_STREQ(SocketStatusName(-4), "SocketReadErrorExcept_4");
    EXPECT_STREQ(SocketStatusName(0), "SocketOk");
    // A code without a name of its own gets a fixed fallback text and not null, so the result can
    // be printed as it is.
    EXPECT_STREQ(SocketStatusName(7), "SocketStatusUnknown");
}
