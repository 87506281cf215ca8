/*
 * Works in two calls per step: Gather, then Deliver. Gather turns the manifolds into sorted
 * entries and folds these into one pair per key; Deliver copies the touching points out, then
 * merges this step's pairs with the previous step's to choose each message. Entries hold raw
 * pointers to colliders and manifolds, so nothing may free those between the two calls. Once
 * messages start, the code works from copied points and Refs, because receivers may change the
 * world. The finished pairs then become the baseline for the next step.
 */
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

// The user pointer is untyped and the cast unchecked, so an object in the Bullet world must carry
// a PhysicsLink there or null. Gather skips null.
const PhysicsLink* LinkOf(const btCollisionObject* object) {
    return static_cast<const PhysicsLink*>(object->getUserPointer());
}

// The receiver interface is found by a dynamic cast. A null component fails that cast, which is
// tested first, so IsDestroyed is not called on null.
PhysicsMessageReceiver* LiveReceiver(Component* component) {
    auto* receiver = dynamic_cast<PhysicsMessageReceiver*>(component);
    if (receiver == nullptr || component->IsDestroyed()) {
        return nullptr;
    }
    const auto* behaviour = dynamic_cast<const Behaviour*>(component);
    // A component that is no Behaviour has no enabled state to ask for and counts as live.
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
        // A receiver that throws a std::exception is logged and the loop goes on, so the remaining
        // components still get the message.
        try {
            send(*receiver);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

// shared_from_this needs the object to be owned by a shared_ptr already; it shares that ownership
// instead of starting a second one.
std::shared_ptr<GameObject> Hold(GameObject* go) {
    return go != nullptr ? std::static_pointer_cast<GameObject>(go->shared_from_this()) : nullptr;
}

// The objects a side's messages go to: its collider's, and its rigid body's when that is another one.
// Both are held, so that the first one's receivers cannot free the second one under the sender.
std::pair<std::shared_ptr<GameObject>, std::shared_ptr<GameObject>> ReceiversOf(const Ref<Collider>& collider,
                                                                                const Ref<Rigidbody>& body) {
    GameObject* own = collider ? collider->GetGameObject() : nullptr;
    GameObject* bodyObject = body ? body->GetGameObject() : nullptr;
    // When collider and body sit on the same object the second entry is null, so its receivers are
    // called once, not twice.
    return {Hold(own), bodyObject != own ? Hold(bodyObject) : nullptr};
}

// Bullet also keeps points that are merely close, so a manifold alone proves no touch. Distances
// of -0.002 and 0.01 count as touching, 0.02 does not.
const btManifoldPoint* FirstTouching(const btPersistentManifold& manifold) {
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        if (manifold.getContactPoint(p).getDistance() <= ContactReport::CONTACT_OFFSET) {
            return &manifold.getContactPoint(p);
        }
    }
    return nullptr;
}

// A side without a body counts as asleep, so a sleeping body resting on a static collider sends no
// Stay.
bool Sleeps(const Ref<Rigidbody>& body) {
    return !body || body->IsSleeping();
}

}  // namespace

// The trigger flag is part of the key. If pair (3, 8) turns from solid to trigger between steps,
// the keys differ: the merge reports a trigger Enter and a collision Exit, not a Stay.
template <typename A, typename B>
bool ContactReport::KeyLess(const A& a, const B& b) {
    return std::tie(a.low, a.high, a.trigger) < std::tie(b.low, b.high, b.trigger);
}

void ContactReport::Gather(const BulletWorld& world) {
    entries_.clear();
    for (int m = 0; m < world.ManifoldCount(); ++m) {
        const btPersistentManifold& manifold = world.Manifold(m);
        const PhysicsLink* linkA = LinkOf(manifold.getBody0());
        const PhysicsLink* linkB = LinkOf(manifold.getBody1());
        const btManifoldPoint* touching = FirstTouching(manifold);
        if (linkA == nullptr || linkB == nullptr || touching == nullptr) {
            continue;
        }
        // A manifold holds the points of one pair of parts, so its first point names the colliders.
        Collider* a = linkA->At(touching->m_index0);
        Collider* b = linkB->At(touching->m_index1);
        if (a == nullptr || b == nullptr || a == b) {
            continue;
        }
        // Ordering by id gives a pair the same key whichever body Bullet lists first: colliders 12
        // and 7 become low 7, high 12. The flag remembers which side of the manifold the low one
        // is on.
        const bool aIsLow = a->InstanceId() < b->InstanceId();
        Collider* low = aIsLow ? a : b;
        Collider* high = aIsLow ? b : a;
        entries_.push_back(Entry{low->InstanceId(), high->InstanceId(), a->IsTrigger() || b->IsTrigger(), low,
                                 high, &manifold, aIsLow});
    }
    // In place: a stable sort would allocate its buffer every step.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) { return KeyLess(x, y); });
    // Needs the sorted entries, since it compares each entry with the last pair only.
    MakePairs();
}

void ContactReport::MakePairs() {
    current_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        // In sorted order, "not less" means equal, so another manifold of the same pair just
        // extends its range. Keys (3,8), (3,8), (5,9) give two pairs: first entry 0 with count 2,
        // and first entry 2 with count 1.
        if (!current_.empty() && !KeyLess(current_.back(), entry)) {
            ++current_.back().entryCount;
            continue;
        }
        Rigidbody* lowBody = entry.lowCollider->AttachedRigidbody();
        Rigidbody* highBody = entry.highCollider->AttachedRigidbody();
        // Velocities are those from the start of the step, before the solver changed them; a side
        // without a body gets zero. The touch range stays 0, 0 until CopyTouches fills it.
        current_.push_back(
            Pair{entry.low, entry.high, entry.trigger, Ref<Collider>(entry.lowCollider),
                 Ref<Collider>(entry.highCollider), Ref<Rigidbody>(lowBody), Ref<Rigidbody>(highBody),
                 lowBody != nullptr ? lowBody->state_->stepStartVelocity : Vector3{},
                 highBody != nullptr ? highBody->state_->stepStartVelocity : Vector3{}, i, 1, 0, 0});
    }
}

void ContactReport::CopyTouches() {
    touches_.clear();
    for (Pair& pair : current_) {
        pair.firstTouch = touches_.size();
        // Trigger pairs skip this loop and end with an empty range, as their messages carry no
        // points.
        for (size_t e = pair.firstEntry; e < pair.firstEntry + pair.entryCount && !pair.trigger; ++e) {
            const Entry& entry = entries_[e];
            for (int p = 0; p < entry.manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = entry.manifold->getContactPoint(p);
                // Tested again for each point: Gather accepted the manifold for one touching
                // point, and others in it may only be near.
                if (point.getDistance() > CONTACT_OFFSET) {
                    continue;
                }
                const Vector3 onA = FromBullet(point.getPositionWorldOnA());
                const Vector3 onB = FromBullet(point.getPositionWorldOnB());
                const Vector3 normal = FromBullet(point.m_normalWorldOnB);  // from body 1 towards body 0
                // When the low collider is body 1, the two points swap and the normal is negated,
                // so a Touch has the same orientation in either case.
                touches_.push_back(Touch{entry.lowIsBody0 ? onA : onB, entry.lowIsBody0 ? onB : onA,
                                         entry.lowIsBody0 ? normal : -normal, point.getDistance(),
                                         point.getAppliedImpulse()});
            }
        }
        pair.touchCount = touches_.size() - pair.firstTouch;
    }
}

void ContactReport::Deliver() {
    CopyTouches();
    // Both lists are in key order: one merge finds what began, lasted and ended. Triggers go first.
    for (const bool triggers : {true, false}) {
        // Each pass walks both lists in full, and Send drops the pairs of the other sort.
        size_t now = 0;
        size_t before = 0;
        while (now < current_.size() || before < previous_.size()) {
            // With previous pairs (1,2), (3,4) and current pairs (3,4), (5,6), the merge gives
            // Exit for (1,2), Stay for (3,4) and Enter for (5,6).
            if (before == previous_.size() ||
                (now < current_.size() && KeyLess(current_[now], previous_[before]))) {
                Send(Phase::Enter, current_[now++], triggers);
            } else if (now == current_.size() || KeyLess(previous_[before], current_[now])) {
                Send(Phase::Exit, previous_[before++], triggers);
            } else {
                // Stay takes the current pair, whose touch range belongs to this step; the
                // previous one is just stepped over.
                Send(Phase::Stay, current_[now++], triggers);
                ++before;
            }
        }
    }
    // Swapping keeps both buffers for reuse; MakePairs clears the old list in the next step.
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
    // The other collider is looked up anew for each receiver, since an earlier one may have
    // destroyed it.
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
    // Avoids building a Collision and its contact list when nobody on this side would receive it.
    if (!HasReceiver(own) && !HasReceiver(bodyObject)) {
        return;
    }
    // One object is shared by the receivers of this side; the other side gets its own, with
    // opposite signs.
    auto collision = std::make_shared<Collision>();
    collision->collider = lowSide ? pair.highCollider : pair.lowCollider;
    collision->rigidbody = lowSide ? pair.highBody : pair.lowBody;
    // If the low body moves at 2 along x and the high one at -1, the low side receives -3 and the
    // high side 3.
    collision->relativeVelocity =
        lowSide ? pair.highVelocity - pair.lowVelocity : pair.lowVelocity - pair.highVelocity;
    // An ended pair comes from the previous step, and its touch range refers to points since
    // overwritten, so an Exit carries no contacts and no impulse.
    if (phase != Phase::Exit) {
        for (size_t i = pair.firstTouch; i < pair.firstTouch + pair.touchCount; ++i) {
            const Touch& touch = touches_[i];
            const Vector3 normal = lowSide ? touch.normal : -touch.normal;
            // Two points with impulses 2 and 3 and the same normal add up to 5 along it for the
            // low side, and to 5 the opposite way for the high side.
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
    // The collider's object hears first, then the body's; SendTo ignores a null one.
    SendTo(own, send);
    SendTo(bodyObject, send);
}

}  // namespace Platform
