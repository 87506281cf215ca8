// Splits the bytes at the front of a receive buffer into frames in place: each complete frame's payload
// goes out, as a view into the buffer or as a pooled copy, and only the incomplete tail is moved to the
// front. Used by the connection's worker; stateless, so any thread may use it on its own buffer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "network/frame_header.h"
#include "network/stream_buffer.h"

namespace Framework::Network {

class FrameReassembler {
  public:
    FrameReassembler() = delete;

    // Consumes every complete frame among the first `bufferCurLen` bytes of `buffer`, in order, calling
    // `sink(std::span<uint8_t> payload)` for each with a view of its payload inside the buffer (the sink
    // may change those bytes: they are consumed); then moves the unconsumed bytes to the front and sets
    // `bufferCurLen` to their number. Returns the number of frames consumed. A frame whose sink throws is
    // consumed all the same (the exception propagates only after the buffer is consistent again, so no
    // payload is ever handed over twice).
    template <typename Sink>
    static int ConsumeInPlace(StreamBuffer& buffer, int& bufferCurLen, Sink&& sink);

    // As ConsumeInPlace, with `sink(std::vector<uint8_t>&& payload)` given a pooled copy of each payload.
    template <typename Sink>
    static int Consume(StreamBuffer& buffer, int& bufferCurLen, Sink&& sink);
};

template <typename Sink>
int FrameReassembler::ConsumeInPlace(StreamBuffer& buffer, int& bufferCurLen, Sink&& sink) {
    buffer.ResetStream();
    int offset = 0;
    int frames = 0;
    uint8_t* data = buffer.WritableAt(0);
    auto compact = [&] {
        if (frames > 0) {
            const int rest = bufferCurLen - offset;
            buffer.MoveToFront(offset, rest);
            bufferCurLen = rest;
        }
    };
    while (bufferCurLen - offset >= FrameHeader::SIZE) {
        const uint32_t length = FrameHeader::Read(data + offset);
        const int64_t remaining = static_cast<int64_t>(bufferCurLen - offset) - FrameHeader::SIZE;
        if (remaining < static_cast<int64_t>(length)) {
            break;
        }
        const std::span<uint8_t> payload(data + offset + FrameHeader::SIZE, length);
        offset += FrameHeader::SIZE + static_cast<int>(length);
        ++frames;
        try {
            sink(payload);
        } catch (...) {
            compact();
            throw;
        }
    }
    compact();
    return frames;
}

template <typename Sink>
int FrameReassembler::Consume(StreamBuffer& buffer, int& bufferCurLen, Sink&& sink) {
    return ConsumeInPlace(buffer, bufferCurLen, [&](std::span<uint8_t> payload) {
        const auto start = static_cast<int>(payload.data() - buffer.Data());
        sink(buffer.ToArray(start, static_cast<int>(payload.size())));
    });
}

}  // namespace Framework::Network
