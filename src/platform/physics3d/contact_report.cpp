#include "platform/physics3d/contact_report.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <tuple>

#include "platform/engine/debug.h"
#include "platform/engine/game_object.h"
#include "platform/physics3d/bullet_math.h"
#include "platform/physics3d/bullet_world.h"
#include "platform/physics3d/collider.h"
#include "platform/physics3d/collision.h"
#include "platform/physics3d/physics_message_receiver.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/rigidbody_state.h"

namespace Platform {
namespace {

using BulletMath::FromBullet;

const PhysicsLink* LinkOf(const btCollisionObject* object) {
    return static_cast<const PhysicsLink*>(object->getUserPointer());
}

PhysicsMessageReceiver* LiveReceiver(Component* component) {
    auto* receiver = dynamic_cast<PhysicsMessageReceiver*>(component);
    if (receiver == nullptr || component->IsDestroyed()) {
        return nullptr;
    }
    const auto* behaviour = dynamic_cast<const Behaviour*>(component);
    return behaviour == nullptr || behaviour->IsActiveAndEnabled() ? receiver : nullptr;
}

bool HasReceiver(const std::shared_ptr<GameObject>& go) {
    if (go == nullptr) {
        return false;
    }
    return std::any_of(go->Components().begin(), go->Components().end(),
                       [](const auto& c) { return LiveReceiver(c.get()) != nullptr; });
}

// Calls `send` on every live receiver of `go`. Receivers may add, remove or destroy components and objects
// while this runs: the object and each component are held, and the list is read anew each time.
template <typename Send>
void SendTo(const std::shared_ptr<GameObject>& go, Send& send) {
    if (go == nullptr) {
        return;
    }
    for (size_t i = 0; i < go->Components().size(); ++i) {
        const std::shared_ptr<Component> component = go->Components()[i];
        PhysicsMessageReceiver* receiver = LiveReceiver(component.get());
        if (receiver == nullptr) {
            continue;
        }
        try {
            send(*receiver);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

std::shared_ptr<GameObject> Hold(GameObject* go) {
    return go != nullptr ? std::static_pointer_cast<GameObject>(go->shared_from_this()) : nullptr;
}

// The objects a side's messages go to: its collider's, and its rigid body's when that is another one.
// Both are held, so that the first one's receivers cannot free the second one under the sender.
std::pair<std::shared_ptr<GameObject>, std::shared_ptr<GameObject>> ReceiversOf(const Ref<Collider>& collider,
                                                                                const Ref<Rigidbody>& body) {
    GameObject* own = collider ? collider->GetGameObject() : nullptr;
    GameObject* bodyObject = body ? body->GetGameObject() : nullptr;
    return {Hold(own), bodyObject != own ? Hold(bodyObject) : nullptr};
}

bool Sleeps(const Ref<Rigidbody>& body) {
    return !body || body->IsSleeping();
}

}  // namespace

bool ContactReport::KeyLess(const Pair& a, const Pair& b) {
    return std::tie(a.low, a.high, a.trigger) < std::tie(b.low, b.high, b.trigger);
}

void ContactReport::Gather(const BulletWorld& world) {
    touches_.clear();
    for (int m = 0; m < world.ManifoldCount(); ++m) {
        const btPersistentManifold& manifold = world.Manifold(m);
        const PhysicsLink* linkA = LinkOf(manifold.getBody0());
        const PhysicsLink* linkB = LinkOf(manifold.getBody1());
        if (linkA == nullptr || linkB == nullptr) {
            continue;
        }
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            Collider* a = linkA->At(point.m_index0);
            Collider* b = linkB->At(point.m_index1);
            if (point.getDistance() > CONTACT_OFFSET || a == nullptr || b == nullptr || a == b) {
                continue;
            }
            Touch touch{a->InstanceId(),
                        b->InstanceId(),
                        a->IsTrigger() || b->IsTrigger(),
                        a,
                        b,
                        FromBullet(point.getPositionWorldOnA()),
                        FromBullet(point.getPositionWorldOnB()),
                        FromBullet(point.m_normalWorldOnB),
                        point.getDistance(),
                        point.getAppliedImpulse()};
            if (touch.low > touch.high) {
                std::swap(touch.low, touch.high);
                std::swap(touch.lowCollider, touch.highCollider);
                std::swap(touch.onLow, touch.onHigh);
                touch.normal = -touch.normal;
            }
            touches_.push_back(touch);
        }
    }
    std::stable_sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) {
        return std::tie(a.low, a.high, a.trigger) < std::tie(b.low, b.high, b.trigger);
    });
    MakePairs();
}

void ContactReport::MakePairs() {
    current_.clear();
    for (size_t i = 0; i < touches_.size(); ++i) {
        const Touch& touch = touches_[i];
        if (!current_.empty()) {
            Pair& last = current_.back();
            if (last.low == touch.low && last.high == touch.high && last.trigger == touch.trigger) {
                ++last.count;
                continue;
            }
        }
        Rigidbody* lowBody = touch.lowCollider->AttachedRigidbody();
        Rigidbody* highBody = touch.highCollider->AttachedRigidbody();
        current_.push_back(Pair{touch.low, touch.high, touch.trigger, Ref<Collider>(touch.lowCollider),
                                Ref<Collider>(touch.highCollider), Ref<Rigidbody>(lowBody),
                                Ref<Rigidbody>(highBody),
                                lowBody != nullptr ? lowBody->state_->stepStartVelocity : Vector3{},
                                highBody != nullptr ? highBody->state_->stepStartVelocity : Vector3{}, i, 1});
    }
}

void ContactReport::Deliver() {
    // Both lists are in key order: one merge finds what began, lasted and ended. Triggers go first.
    for (const bool triggers : {true, false}) {
        size_t now = 0;
        size_t before = 0;
        while (now < current_.size() || before < previous_.size()) {
            if (before == previous_.size() ||
                (now < current_.size() && KeyLess(current_[now], previous_[before]))) {
                Send(Phase::Enter, current_[now++], triggers);
            } else if (now == current_.size() || KeyLess(previous_[before], current_[now])) {
                Send(Phase::Exit, previous_[before++], triggers);
            } else {
                Send(Phase::Stay, current_[now++], triggers);
                ++before;
            }
        }
    }
    previous_.swap(current_);
}

void ContactReport::Send(Phase phase, const Pair& pair, bool triggers) {
    if (pair.trigger != triggers) {
        return;
    }
    // A pair at rest in a sleeping island says nothing new.
    if (phase == Phase::Stay && Sleeps(pair.lowBody) && Sleeps(pair.highBody)) {
        return;
    }
    for (const bool lowSide : {true, false}) {
        if (pair.trigger) {
            SendTrigger(phase, pair, lowSide);
        } else {
            SendCollision(phase, pair, lowSide);
        }
    }
}

void ContactReport::SendTrigger(Phase phase, const Pair& pair, bool lowSide) {
    const Ref<Collider>& self = lowSide ? pair.lowCollider : pair.highCollider;
    const Ref<Collider>& other = lowSide ? pair.highCollider : pair.lowCollider;
    auto send = [&](PhysicsMessageReceiver& receiver) {
        switch (phase) {
            case Phase::Enter:
                receiver.OnTriggerEnter(other.Get());
                break;
            case Phase::Stay:
                receiver.OnTriggerStay(other.Get());
                break;
            case Phase::Exit:
                receiver.OnTriggerExit(other.Get());
                break;
        }
    };
    const auto [own, bodyObject] = ReceiversOf(self, lowSide ? pair.lowBody : pair.highBody);
    SendTo(own, send);
    SendTo(bodyObject, send);
}

void ContactReport::SendCollision(Phase phase, const Pair& pair, bool lowSide) {
    const Ref<Collider>& self = lowSide ? pair.lowCollider : pair.highCollider;
    const auto [own, bodyObject] = ReceiversOf(self, lowSide ? pair.lowBody : pair.highBody);
    if (!HasReceiver(own) && !HasReceiver(bodyObject)) {
        return;
    }
    auto collision = std::make_shared<Collision>();
    collision->collider = lowSide ? pair.highCollider : pair.lowCollider;
    collision->rigidbody = lowSide ? pair.highBody : pair.lowBody;
    collision->relativeVelocity =
        lowSide ? pair.highVelocity - pair.lowVelocity : pair.lowVelocity - pair.highVelocity;
    if (phase != Phase::Exit) {
        for (size_t i = pair.first; i < pair.first + pair.count; ++i) {
            const Touch& touch = touches_[i];
            const Vector3 normal = lowSide ? touch.normal : -touch.normal;
            collision->impulse = collision->impulse + normal * touch.impulse;
            collision->contacts.push_back(ContactPoint{lowSide ? touch.onHigh : touch.onLow, normal,
                                                       touch.separation, self, collision->collider});
        }
    }
    auto send = [&](PhysicsMessageReceiver& receiver) {
        switch (phase) {
            case Phase::Enter:
                receiver.OnCollisionEnter(collision);
                break;
            case Phase::Stay:
                receiver.OnCollisionStay(collision);
                break;
            case Phase::Exit:
                receiver.OnCollisionExit(collision);
                break;
        }
    };
    SendTo(own, send);
    SendTo(bodyObject, send);
}

}  // namespace Platform
