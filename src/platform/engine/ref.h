// A weak reference to a scene object or component, as stored in component fields. It reads as null once
// the target is destroyed, so holding one never keeps a dangling pointer.
#pragma once

#include <memory>

#include "platform/engine/object.h"

namespace Platform {

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }

    void Reset(T* target = nullptr) {
        if (target == nullptr) {
            target_.reset();
            raw_ = nullptr;
            return;
        }
        target_ = target->weak_from_this();
        raw_ = target;
    }

    // The live target, or null when it was never set or has been destroyed.
    T* Get() const {
        if (raw_ == nullptr || target_.expired()) {
            return nullptr;
        }
        return raw_->IsDestroyed() ? nullptr : raw_;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    std::weak_ptr<Object> Weak() const { return target_; }

  private:
    std::weak_ptr<Object> target_;
    T* raw_ = nullptr;
};

}  // namespace Platform
