// The 4-byte big-endian length that opens every frame on the game-server connection; it counts the
// payload only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Framework::Network {

class FrameHeader {
  public:
    FrameHeader() = delete;

    static constexpr int SIZE = 4;

    static uint32_t Read(const uint8_t* header) {
        return (static_cast<uint32_t>(header[0]) << 24) | (static_cast<uint32_t>(header[1]) << 16) |
               (static_cast<uint32_t>(header[2]) << 8) | static_cast<uint32_t>(header[3]);
    }

    static void Write(uint8_t* header, uint32_t payloadLength) {
        header[0] = static_cast<uint8_t>(payloadLength >> 24);
        header[1] = static_cast<uint8_t>(payloadLength >> 16);
        header[2] = static_cast<uint8_t>(payloadLength >> 8);
        header[3] = static_cast<uint8_t>(payloadLength);
    }

    // A complete frame: header and a copy of `payload`.
    static std::vector<uint8_t> Frame(std::span<const uint8_t> payload) {
        std::vector<uint8_t> frame(SIZE + payload.size());
        Write(frame.data(), static_cast<uint32_t>(payload.size()));
        std::copy(payload.begin(), payload.end(), frame.begin() + SIZE);
        return frame;
    }
};

}  // namespace Framework::Network
