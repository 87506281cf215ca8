/*
 * Queues text messages from any thread and hands them to script methods on the main thread. Send
 * appends under a lock, and Deliver takes the whole queue in one step, releases the lock and then
 * calls the receivers one message at a time. For each component of the target object the most
 * derived matching method is looked up in its type description and invoked.
 */
#include "platform/engine/native_messages.h"

#include <exception>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_info.h"

namespace Platform {
namespace {

struct Message {
    std::string objectName;
    std::string methodName;
    std::string text;
};

// The mutex guards both the waiting messages and the count of dropped ones.
struct Queue {
    std::mutex mutex;
    std::vector<Message> pending;
    size_t dropped = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// An instance method of that name taking exactly one text, with the type that declares it (the object is
// cast to that type before the call).
struct Receiver {
    const MethodInfo* method = nullptr;
    const TypeInfo* declaring = nullptr;
};

// Walks from the component's own type towards its bases and stops at the first match, so a derived
// method hides a base one of the same name. The declaring type is returned too, because the call
// needs a pointer of that type.
Receiver FindReceiver(const TypeInfo& type, const std::string& name) {
    for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
        for (const MethodInfo& method : t->methods) {
            if (!method.isStatic && method.name == name && method.params.size() == 1 &&
                method.params[0].type.kind == FieldKind::String && !method.IsGenericDefinition()) {
                return {&method, t};
            }
        }
    }
    return {};
}

bool DeliverOne(const Message& message) {
    GameObject* target = GameObject::Find(message.objectName);
    // An object whose own name differs from the requested one is treated as not found.
    if (target == nullptr || target->Name() != message.objectName) {
        Debug::LogWarning(fmt::format("NativeMessages: no active object \"{}\" for {}", message.objectName,
                                      message.methodName));
        return false;
    }
    bool received = false;
    // A copy: a receiver may add or remove components.
    const std::vector<std::shared_ptr<Component>> components = target->Components();
    for (const std::shared_ptr<Component>& component : components) {
        const TypeInfo& type = component->GetTypeInfo();
        const Receiver receiver = FindReceiver(type, message.methodName);
        void* self = receiver.method != nullptr && type.fromObject != nullptr
                         ? type.fromObject(component.get())
                         : nullptr;
        if (self == nullptr) {
            continue;
        }
        // Set before the call, so a receiver that throws still counts as having received the
        // message.
        received = true;
        try {
            const Value argument = message.text;
            receiver.method->invoke(type.CastTo(self, *receiver.declaring),
                                    std::span<const Value>(&argument, 1));
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    if (!received) {
        Debug::LogWarning(fmt::format("NativeMessages: \"{}\" has no receiver of {}(string)",
                                      message.objectName, message.methodName));
    }
    return received;
}

}  // namespace

bool NativeMessages::Send(std::string objectName, std::string methodName, std::string message) {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    // The newest message is refused and the waiting ones keep their order: with 4096 waiting, the
    // next Send returns false.
    if (queue.pending.size() >= MAX_PENDING) {
        ++queue.dropped;
        return false;
    }
    queue.pending.push_back(Message{std::move(objectName), std::move(methodName), std::move(message)});
    return true;
}

size_t NativeMessages::Deliver() {
    std::vector<Message> batch;
    size_t dropped = 0;
    {
        Queue& queue = TheQueue();
        std::lock_guard lock(queue.mutex);
        // Leaves an empty queue behind, so what receivers send goes into the next batch. The lock
        // must end with this block: a receiver calling Send would otherwise lock the same mutex
        // again on the same thread.
        batch.swap(queue.pending);
        // Resetting the count here reports a given drop once.
        dropped = std::exchange(queue.dropped, 0);
    }
    if (dropped > 0) {
        Debug::LogWarning(fmt::format("NativeMessages: {} message(s) dropped, more than {} were waiting",
                                      dropped, MAX_PENDING));
    }
    size_t delivered = 0;
    for (const Message& message : batch) {
        delivered += DeliverOne(message) ? 1 : 0;
    }
    return delivered;
}

size_t NativeMessages::PendingCount() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return queue.pending.size();
}

void NativeMessages::Clear() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    // Clearing the drop count as well keeps a later Deliver from warning about messages of the
    // ended run.
    queue.pending.clear();
    queue.dropped = 0;
}

}  // namespace Platform
