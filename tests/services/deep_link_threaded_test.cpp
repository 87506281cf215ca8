// Deep links from outside the app: the local socket in the data directory (a real Unix socket, its
// listener thread), what it refuses, the link held for the first listener, each listener called on its
// own, and the leftovers of a client that was killed.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sdk/deep_link_channel.h"
#include "services/zub_deep_link.h"
#include "services_fixture.h"
#include "support/temp_dir.h"

using Framework::ZubDeepLink;
using Platform::DeepLinkChannel;

namespace {

// Sending and receiving are separate steps here: Send talks to the listener thread over the
// socket, and the listeners get the link only while frames run, so tests wait with Delivered
// before looking at what arrived.
class DeepLinkTest : public ServicesTesting::ServicesTest {
  protected:
    std::string Data() const { return (dir / "data").string(); }

    // An empty `data` means the test's own data directory.
    DeepLinkChannel::SendOutcome Send(const std::string& url, const std::string& data = "") {
        return DeepLinkChannel::Send(data.empty() ? Data() : data, url, std::chrono::seconds(5));
    }

    // Frames until `count` links reached the listeners.
    bool Delivered(const std::vector<std::string>& seen, size_t count) {
        // Captures `seen` by reference, so each check sees what the listeners added during the
        // frame before it.
        return FramesUntil([&] { return seen.size() >= count; });
    }

    // The listener keeps a reference to the vector, which must therefore exist for as long as
    // links can be delivered to it.
    std::function<void(const std::string&)> Into(std::vector<std::string>& seen) {
        return [&seen](const std::string& url) { seen.push_back(url); };
    }
};

TEST_F(DeepLinkTest, LinksSentToTheDataDirectoryReachTheListenersInOrder) {
    ZubDeepLink::Initialize();
    ASSERT_TRUE(DeepLinkChannel::IsListening());
    struct stat info {};
    ASSERT_EQ(::stat(DeepLinkChannel::SocketPath(Data()).c_str(), &info), 0);
    // Only the owner may read or write the socket. Connecting needs write permission, so other
    // users of the machine cannot send links.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::vector<std::string> seen;
    ZubDeepLink::Callback()->Add(Into(seen));
    // A custom scheme with a query, an https link and a percent-encoded path: all must arrive
    // exactly as sent, with nothing decoded.
    const std::vector<std::string> links = {"reels://lobby?promo=SPRING", "https://reels.invalid/gift/7",
                                            "reels://room/%E6%8B%89%E9%9C%B8"};
    for (const std::string& link : links) {
        EXPECT_EQ(Send(link).result, DeepLinkChannel::SendResult::Delivered) << link;
    }
    ASSERT_TRUE(Delivered(seen, links.size()));
    EXPECT_EQ(seen, links);
    // The log keeps scheme, host and path only: a query may carry a token.
    for (const std::string& text : EverythingLogged()) {
        EXPECT_EQ(text.find("promo=SPRING"), std::string::npos) << text;
    }
}

TEST_F(DeepLinkTest, WhatIsNotALinkIsRefusedWithItsReasonAndNothingReachesTheScripts) {
    ZubDeepLink::Initialize();
    std::vector<std::string> seen;
    ZubDeepLink::Callback()->Add(Into(seen));
    struct Case {
        std::string text;
        std::string reason;
    };
    // In turn: no scheme, no colon, a scheme starting with a digit, nothing after the colon, a tab
    // character, bytes that are not UTF-8, and 8 + 5000 = 5008 characters, which fails on length
    // rather than form.
    const std::vector<Case> cases = {{"hello world", "not a URL"},
                                     {"no-scheme-here", "not a URL"},
                                     {"1http://x", "not a URL"},
                                     {"reels:", "not a URL"},
                                     {"reels://tab\there", "not a URL"},
                                     {"reels://\xff\xfe", "not a URL"},
                                     {"reels://" + std::string(5000, 'a'), "too long"}};
    for (const Case& c : cases) {
        const auto outcome = Send(c.text);
        // Failure messages show at most 40 characters, which keeps the overlong case readable.
        EXPECT_EQ(outcome.result, DeepLinkChannel::SendResult::Refused) << c.text.substr(0, 40);
        EXPECT_EQ(outcome.message, c.reason) << c.text.substr(0, 40);
    }
    // A good link sent last acts as a marker: links arrive in order, so a refused one that had
    // slipped through would stand before it in `seen`.
    EXPECT_EQ(Send("reels://after-the-refusals").result, DeepLinkChannel::SendResult::Delivered);
    ASSERT_TRUE(Delivered(seen, 1));
    // A few more frames give a stray link the chance to turn up before the exact comparison.
    Frames(3);
    EXPECT_EQ(seen, std::vector<std::string>{"reels://after-the-refusals"});
    EXPECT_GE(log.Count(Platform::LogType::Warning, "DeepLinks: refused"), cases.size());
}

TEST_F(DeepLinkTest, ALinkWithoutAListenerIsHeldForTheFirstOneAndSeenOnlyOnce) {
    // Set before Initialize and before any listener exists, so the link has to be held.
    DeepLinkChannel::SetLaunchUrl("reels://launch?from=mail");
    ZubDeepLink::Initialize();
    ZubDeepLink::Initialize();  // only the first call acts
    std::vector<std::string> first;
    std::vector<std::string> second;
    ZubDeepLink::Callback()->Add(Into(first));
    ZubDeepLink::Callback()->Add(Into(second));
    // The held link arrives during Add itself, with no frame in between. That uses it up, so the
    // second listener starts empty.
    EXPECT_EQ(first, std::vector<std::string>{"reels://launch?from=mail"});
    EXPECT_TRUE(second.empty());
    ASSERT_EQ(Send("reels://later").result, DeepLinkChannel::SendResult::Delivered);
    // Waits on the second listener; the exact lists below then show that the new link reached both
    // and the launch link was not repeated.
    ASSERT_TRUE(Delivered(second, 1));
    EXPECT_EQ(first, (std::vector<std::string>{"reels://launch?from=mail", "reels://later"}));
    EXPECT_EQ(second, std::vector<std::string>{"reels://later"});
}

TEST_F(DeepLinkTest, AFailingListenerDoesNotHideTheLinkFromTheOthers) {
    ZubDeepLink::Initialize();
    std::vector<std::string> seen;
    // Added first on purpose: if an exception ended the round of calls, the listener added after
    // it would get nothing.
    ZubDeepLink::Callback()->Add([](const std::string&) { throw std::runtime_error("listener bug"); });
    ZubDeepLink::Callback()->Add(Into(seen));
    ASSERT_EQ(Send("reels://gift").result, DeepLinkChannel::SendResult::Delivered);
    ASSERT_TRUE(Delivered(seen, 1));
    EXPECT_EQ(log.Count(Platform::LogType::Error, "listener bug"), 1u);
}

TEST_F(DeepLinkTest, NobodyListeningIsReportedAndTooManyWaitingLinksAreRefused) {
    EXPECT_EQ(Send("reels://x").result, DeepLinkChannel::SendResult::NoClient);
    // Opens the channel without ZubDeepLink and runs no frames, so nothing takes links out and
    // each one sent stays waiting.
    ASSERT_TRUE(DeepLinkChannel::Listen(Data()));
    for (size_t i = 0; i < DeepLinkChannel::MAX_WAITING; ++i) {
        ASSERT_EQ(Send("reels://n/" + std::to_string(i)).result, DeepLinkChannel::SendResult::Delivered);
    }
    // The queue holds exactly MAX_WAITING links. The next one is refused with a reason, which the
    // sender can tell apart from NoClient.
    const auto refused = Send("reels://one-too-many");
    EXPECT_EQ(refused.result, DeepLinkChannel::SendResult::Refused);
    EXPECT_EQ(refused.message, "too many links waiting");
}

TEST_F(DeepLinkTest, TheSocketOfAKilledClientIsReplacedAndALiveOneIsLeftAlone) {
    const std::string path = DeepLinkChannel::SocketPath(Data());
    // Binds a socket at the client's path, which creates the file there. Closing the descriptor
    // does not remove that file, so an unlistened, closed socket looks just like a killed
    // client's.
    auto bindAt = [&path](bool listen) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        // Once it listens, the kernel completes connections up to the backlog even though nobody
        // accepts them, which is enough to look alive.
        if (listen) {
            ::listen(fd, 1);
        }
        return fd;
    };
    ::close(bindAt(false));  // what a killed client leaves
    // bind fails on a path that already exists, so Listen has to notice that nobody answers there
    // and remove the leftover first.
    EXPECT_TRUE(DeepLinkChannel::Listen(Data()));
    EXPECT_EQ(Send("reels://ok").result, DeepLinkChannel::SendResult::Delivered);
    DeepLinkChannel::StopListening();
    EXPECT_FALSE(std::filesystem::exists(path)) << "a client that ends removes its socket";

    const int live = bindAt(true);  // another client runs on this data directory
    // Taking over the path would cut the running client off from its links, so Listen gives up and
    // leaves the file in place.
    EXPECT_FALSE(DeepLinkChannel::Listen(Data()));
    EXPECT_EQ(log.Count(Platform::LogType::Error, "another running client listens"), 1u);
    EXPECT_TRUE(std::filesystem::exists(path));
    ::close(live);
    ::unlink(path.c_str());

    // Only a dead socket may be replaced: an ordinary file at the path makes Listen fail and keeps
    // its content. The socket had to be unlinked first, as a socket file cannot be opened for
    // writing.
    TestSupport::WriteFile(path, "not a socket");
    EXPECT_FALSE(DeepLinkChannel::Listen(Data()));
    EXPECT_EQ(TestSupport::ReadFile(path), "not a socket");
}

TEST_F(DeepLinkTest, ADataDirectoryTooLongForASocketAddressStillWorks) {
    // On Linux sun_path has 108 bytes, so this one directory name of 120 characters already
    // exceeds it.
    const std::filesystem::path deep = dir / std::string(120, 'd');
    std::filesystem::create_directories(deep);
    // Guards the premise: with a path that fits, the rest would pass without testing anything
    // special.
    ASSERT_GT(DeepLinkChannel::SocketPath(deep.string()).size(), sizeof(sockaddr_un::sun_path));
    ASSERT_TRUE(DeepLinkChannel::Listen(deep.string()));
    EXPECT_EQ(Send("reels://deep", deep.string()).result, DeepLinkChannel::SendResult::Delivered);
    // The socket must sit at its full path, not at a shortened one.
    EXPECT_TRUE(std::filesystem::exists(DeepLinkChannel::SocketPath(deep.string())));
}

}  // namespace
