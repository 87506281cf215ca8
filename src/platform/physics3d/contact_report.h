// Turns the contacts of each physics step into the messages of physics_message_receiver.h: gathers the
// touching collider pairs from the step's manifolds, compares them with the previous step's and sends
// Enter, Stay or Exit once per pair and side. Trigger messages go first, then collision messages, each
// in the order of the pair's collider instance ids. Internal to the 3D physics; main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

class btPersistentManifold;

namespace Platform {

class BulletWorld;
class Collider;
class Rigidbody;

class ContactReport {
  public:
    // Points farther apart than this (metres) are near, not touching.
    static constexpr float CONTACT_OFFSET = 0.01f;

    void Gather(const BulletWorld& world);
    void Deliver();
    // Forgets the pairs of the last step.
    void Clear() { previous_.clear(); }

  private:
    enum class Phase { Enter, Stay, Exit };

    // One manifold of touching points between two colliders, ordered by instance id ("low", "high").
    struct Entry {
        int low;
        int high;
        bool trigger;
        Collider* lowCollider;
        Collider* highCollider;
        const btPersistentManifold* manifold;
        bool lowIsBody0;
    };
    // One touching point, seen from the low collider.
    struct Touch {
        Vector3 onLow;   // the point on the low collider's surface
        Vector3 onHigh;  // and on the high one's
        Vector3 normal;  // from the high collider towards the low one
        float separation;
        float impulse;
    };
    struct Pair {
        int low;
        int high;
        bool trigger;
        Ref<Collider> lowCollider;
        Ref<Collider> highCollider;
        Ref<Rigidbody> lowBody;
        Ref<Rigidbody> highBody;
        Vector3 lowVelocity;
        Vector3 highVelocity;
        size_t firstEntry;  // its manifolds in entries_, this step only
        size_t entryCount;
        size_t firstTouch;  // its points in touches_, once copied
        size_t touchCount;
    };

    template <typename A, typename B>
    static bool KeyLess(const A& a, const B& b);
    void MakePairs();
    // The points of every pair, copied out of the manifolds before any receiver can change the world.
    void CopyTouches();
    void Send(Phase phase, const Pair& pair, bool triggers);
    void SendTrigger(Phase phase, const Pair& pair, bool lowSide);
    void SendCollision(Phase phase, const Pair& pair, bool lowSide);

    std::vector<Entry> entries_;
    std::vector<Touch> touches_;
    std::vector<Pair> current_;
    std::vector<Pair> previous_;
};

}  // namespace Platform
