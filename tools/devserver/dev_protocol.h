// The dev game server's message protocol (see PROTOCOL.md), shared by the server and by its clients:
// the command bytes, and builders of complete client frames (4-byte big-endian length, then the
// payload) ready for a connection's SendMessage. Header-only, standard library only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace DevServer {

// The first payload byte of a request.
enum class Command : uint8_t {
    Echo = 'E',            // the reply is the whole request payload
    Ping = 'P',            // the reply is "P"; a heartbeat frame
    Spin = 'S',            // argument: the bet (decimal); the reply is SPIN_RESULT + a JSON text
    Quiet = 'Q',           // argument: milliseconds (none: for the rest of the connection); acknowledged "Q"
    CloseNow = 'C',        // the server closes the connection at once
    GarbageFrame = 'G',    // argument: byte count (default 33); one frame of random, unencrypted bytes
    BadPadding = 'D',      // one frame of one AES block whose padding is invalid
    RawBytes = 'B',        // argument: byte count (default 64); random bytes outside any frame
    TruncatedFrame = 'T',  // argument: "ANNOUNCED,SENT"; a header announcing ANNOUNCED bytes, SENT of them,
                           // then silence for the rest of the connection
    StopReading = 'X',     // acknowledged "X", then the server stops reading this connection, silent
};

inline constexpr uint8_t SPIN_RESULT = 'R';
inline constexpr uint8_t UNKNOWN_COMMAND = '?';

class DevCommand {
  public:
    // A complete client frame: header, command byte, argument bytes.
    static std::vector<uint8_t> Frame(Command command, std::string_view argument = {}) {
        std::vector<uint8_t> payload;
        payload.reserve(1 + argument.size());
        payload.push_back(static_cast<uint8_t>(command));
        payload.insert(payload.end(), argument.begin(), argument.end());
        return WithHeader(payload);
    }
    static std::vector<uint8_t> Echo(std::span<const uint8_t> body) {
        std::vector<uint8_t> payload;
        payload.reserve(1 + body.size());
        payload.push_back(static_cast<uint8_t>(Command::Echo));
        payload.insert(payload.end(), body.begin(), body.end());
        return WithHeader(payload);
    }
    static std::vector<uint8_t> Echo(std::string_view body) {
        return Echo(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    }
    static std::vector<uint8_t> Ping() { return Frame(Command::Ping); }
    static std::vector<uint8_t> Spin(int bet) { return Frame(Command::Spin, std::to_string(bet)); }
    static std::vector<uint8_t> Quiet(std::optional<int> milliseconds = std::nullopt) {
        return Frame(Command::Quiet, milliseconds ? std::to_string(*milliseconds) : std::string());
    }
    static std::vector<uint8_t> CloseNow() { return Frame(Command::CloseNow); }
    static std::vector<uint8_t> GarbageFrame(int count) {
        return Frame(Command::GarbageFrame, std::to_string(count));
    }
    static std::vector<uint8_t> BadPadding() { return Frame(Command::BadPadding); }
    static std::vector<uint8_t> RawBytes(int count) {
        return Frame(Command::RawBytes, std::to_string(count));
    }
    static std::vector<uint8_t> TruncatedFrame(uint32_t announced, uint32_t sent) {
        return Frame(Command::TruncatedFrame, std::to_string(announced) + "," + std::to_string(sent));
    }
    static std::vector<uint8_t> StopReading() { return Frame(Command::StopReading); }

    // Prefixes `payload` with its 4-byte big-endian length.
    static std::vector<uint8_t> WithHeader(std::span<const uint8_t> payload) {
        const auto length = static_cast<uint32_t>(payload.size());
        std::vector<uint8_t> frame{static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                                   static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
        frame.insert(frame.end(), payload.begin(), payload.end());
        return frame;
    }
};

}  // namespace DevServer
