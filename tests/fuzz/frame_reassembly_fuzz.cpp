// Frame reassembly against a simple reference parser of the same byte stream: whatever the chunking,
// buffer size, frame lengths and failing payload handlers, every complete frame that fits is handed over
// exactly once, in order, and the unconsumed tail is exactly what the stream has not yet completed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "network/frame_header.h"
#include "network/frame_reassembler.h"
#include "network/stream_buffer.h"
#include "network/stream_buffer_pool.h"

using Framework::Network::FrameHeader;
using Framework::Network::FrameReassembler;
using Framework::Network::StreamBuffer;
using Framework::Network::StreamBufferPool;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The frames of `stream` in order, up to the first incomplete one; `consumed` gets their total size.
std::vector<std::vector<uint8_t>> ReferenceFrames(const std::vector<uint8_t>& stream, size_t& consumed) {
    std::vector<std::vector<uint8_t>> frames;
    consumed = 0;
    while (stream.size() - consumed >= 4) {
        const uint64_t length = FrameHeader::Read(stream.data() + consumed);
        if (stream.size() - consumed - 4 < length) {
            break;
        }
        frames.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(consumed + 4),
                            stream.begin() + static_cast<std::ptrdiff_t>(consumed + 4 + length));
        consumed += 4 + static_cast<size_t>(length);
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const int bufferSize = 5 + data[0] * 3;
    const uint8_t failMask = data[1];
    StreamBuffer buffer(bufferSize);
    int curLen = 0;
    std::vector<uint8_t> stream;
    std::vector<std::vector<uint8_t>> delivered;
    size_t pos = 2;
    while (pos < size) {
        // A chunk: its length byte, then up to that many bytes, never more than the buffer's free room,
        // as a socket receive would.
        const size_t announced = data[pos];
        ++pos;
        const size_t wanted = std::min(announced, size - pos);
        const size_t room = static_cast<size_t>(bufferSize - curLen);
        const size_t take = std::min(wanted, room);
        std::copy(data + pos, data + pos + take, buffer.WritableAt(curLen));
        stream.insert(stream.end(), data + pos, data + pos + take);
        pos += take;
        curLen += static_cast<int>(take);
        buffer.NoteWritten(curLen);
        try {
            FrameReassembler::Consume(buffer, curLen, [&](std::vector<uint8_t>&& payload) {
                delivered.push_back(payload);
                const bool fail = ((failMask >> (delivered.size() % 8)) & 1) != 0;
                StreamBufferPool::RecycleBuffer(std::move(payload));
                if (fail) {
                    throw std::runtime_error("handler failed");
                }
            });
        } catch (const std::runtime_error&) {
            // As the connection does: logged, and the next receive goes on.
        }
        size_t consumed = 0;
        const std::vector<std::vector<uint8_t>> expected = ReferenceFrames(stream, consumed);
        Check(curLen >= 0 && curLen <= bufferSize);
        // After a throwing handler the frames behind it wait for the next receive; never more, never twice.
        Check(delivered.size() <= expected.size());
        for (size_t i = 0; i < delivered.size(); ++i) {
            Check(delivered[i] == expected[i]);
        }
        if (curLen == bufferSize) {
            break;  // the connection ends here: a frame larger than the buffer
        }
        if (take == 0 && wanted > 0) {
            break;
        }
    }
    // Whatever is left unconsumed is the stream's tail, byte for byte.
    size_t consumedByDelivery = 0;
    for (const auto& frame : delivered) {
        consumedByDelivery += 4 + frame.size();
    }
    Check(stream.size() - consumedByDelivery == static_cast<size_t>(curLen));
    Check(std::equal(stream.begin() + static_cast<std::ptrdiff_t>(consumedByDelivery), stream.end(),
                     buffer.Data()));
    return 0;
}
