/*
 * Hands platform deep links to the registered listeners and queues those that come too early. The
 * launch link and later activations both pass through Process, which ignores empty URLs and gives
 * the rest to Raise; Raise calls the live listeners or, when there are none, fills the queue that
 * OnListenerAdded later empties. The two handles in the unnamed namespace tie Initialize to
 * ResetForTests, which needs them to unsubscribe.
 */
#include "services/zub_deep_link.h"

#include <exception>

#include "boot/my_game_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/sdk/deep_link_channel.h"
#include "platform/sdk/service_log.h"

namespace Framework {
namespace {

Platform::EventHandle g_activated = 0;
Platform::EventHandle g_pump = 0;

}  // namespace

void ZubDeepLink::UrlEvent::Raise(const std::string& url) {
    if (LiveListenerCount() > 0) {
        Invoke(url);
        return;
    }
    if (held_.size() == MAX_HELD) {
        Platform::Debug::LogWarning("ZubDeepLink: too many links wait for a listener; the oldest is dropped");
        held_.pop_front();
    }
    held_.push_back(url);
}

void ZubDeepLink::UrlEvent::OnListenerAdded(const std::function<void(const std::string&)>& listener) {
    std::deque<std::string> waiting;
    // The queue is emptied before a listener runs, so a callback that raises links or adds
    // listeners cannot change the deque being walked.
    waiting.swap(held_);
    for (const std::string& url : waiting) {
        try {
            listener(url);
        } catch (const std::exception& e) {
            Platform::Debug::LogError(std::string("ZubDeepLink.Callback: a listener failed: ") + e.what());
        }
    }
}

const std::shared_ptr<ZubDeepLink::UrlEvent>& ZubDeepLink::Callback() {
    static const auto event = std::make_shared<UrlEvent>();
    return event;
}

void ZubDeepLink::Initialize() {
    if (_inited) {
        return;
    }
    // Set before the launch link is processed, so a listener that calls Initialize again returns
    // at once instead of subscribing twice.
    _inited = true;
    g_activated = Platform::DeepLinkChannel::Activated().Add(&ZubDeepLink::Process);
    g_pump = Core::MyGameManager::OnUpdate().Add(&Platform::DeepLinkChannel::Pump);
    const std::string& data = Platform::Application::PersistentDataPath();
    if (!data.empty()) {
        Platform::DeepLinkChannel::Listen(data);
    }
    Process(Platform::DeepLinkChannel::LaunchUrl());
}

void ZubDeepLink::Process(const std::string& url) {
    if (url.empty()) {
        return;
    }
    Callback()->Raise(url);
}

void ZubDeepLink::ResetForTests() {
    _inited = false;
    Platform::DeepLinkChannel::Activated().Remove(g_activated);
    Core::MyGameManager::OnUpdate().Remove(g_pump);
    g_activated = 0;
    g_pump = 0;
    Callback()->RemoveAllListeners();
    Callback()->ForgetHeld();
    Platform::DeepLinkChannel::ResetForTests();
}

}  // namespace Framework
