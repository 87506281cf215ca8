// The platform's deep links: the link the app was launched with, the links that arrive while it runs (the
// platform's deep-link-activated event), and the local door through which other programs of this machine
// deliver them to the client that uses a data directory.
//
// The door is the Unix socket "deeplink.sock" in the data directory, mode 0600 (and the peer's user id is
// checked), so only the user who runs the client can reach it. One link per connection: the sender writes
// the URL (UTF-8, at most MAX_URL_BYTES) and "\n", and reads one line back: "ok" when the link was taken,
// or "error: <reason>" when it was refused (not a URL, too long, too many waiting). A socket left behind by
// a client that was killed is replaced; one that a running client answers on is left alone.
//
// Threading: the listener runs on a thread of its own; Pump, Activated's handlers and LaunchUrl belong to
// the main thread; Send is for any thread (usually another process).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/event.h"

namespace Platform {

class DeepLinkChannel {
  public:
    DeepLinkChannel() = delete;

    static constexpr const char* SocketName = "deeplink.sock";
    static constexpr size_t MAX_URL_BYTES = 4096;
    // Links received and not yet pumped beyond this are refused, so a flood cannot grow memory.
    static constexpr size_t MAX_WAITING = 64;

    enum class SendResult { Delivered, Refused, NoClient, Failed };
    struct SendOutcome {
        SendResult result = SendResult::Failed;
        std::string message;
    };

    static void SetLaunchUrl(std::string url);
    static std::string LaunchUrl();

    // Starts the listener on "<dataDir>/deeplink.sock"; false, with an error logged, when another running
    // client owns it or the socket cannot be made. Listening twice is harmless.
    static bool Listen(const std::string& dataDir);
    static void StopListening();
    static bool IsListening();
    static std::string SocketPath(const std::string& dataDir);

    // Main thread, every frame: raises Activated with each link received since, oldest first. A handler
    // that throws is the subscriber's problem; the remaining links wait for the next Pump.
    static void Pump();
    static Event<const std::string&>& Activated();
    // Links received by the listener so far in this run (tests wait on it).
    static size_t ReceivedCount();

    // A URL as links are written: a scheme (a letter, then letters, digits, "+", "-", "."), ":", something
    // after it, at most MAX_URL_BYTES, valid UTF-8 without white space or control characters.
    static bool IsUrl(std::string_view text);

    // Delivers `url` to the client listening in `dataDir`.
    static SendOutcome Send(const std::string& dataDir, const std::string& url,
                            std::chrono::milliseconds timeout);

    static void ResetForTests();
};

}  // namespace Platform
