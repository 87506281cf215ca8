/*
 * Forwards each chained call to the tween manager, naming the sequence and the added tween by id.
 * The manager is looked up afresh on each call and the handle itself is not changed. Every method
 * returns this same handle and reports no result, so a chain carries on even when one of its
 * additions is refused.
 */
#include "platform/tween/sequence.h"

namespace Platform::Motion {

Sequence& Sequence::Append(const TweenHandle& tween) {
    TweenManager::Instance().Sequences().Append(id_, tween.Id());
    return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& tween) {
    TweenManager::Instance().Sequences().Prepend(id_, tween.Id());
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    TweenManager::Instance().Sequences().Join(id_, tween.Id());
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const TweenHandle& tween) {
    TweenManager::Instance().Sequences().Insert(id_, atPosition, tween.Id());
    return *this;
}

Sequence& Sequence::AppendInterval(float interval) {
    TweenManager::Instance().Sequences().AppendInterval(id_, interval);
    return *this;
}

Sequence& Sequence::PrependInterval(float interval) {
    TweenManager::Instance().Sequences().PrependInterval(id_, interval);
    return *this;
}

// The callback is taken by value and moved along, so a caller passing a temporary causes no copy
// here.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenManager::Instance().Sequences().AppendCallback(id_, std::move(callback));
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    TweenManager::Instance().Sequences().PrependCallback(id_, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    TweenManager::Instance().Sequences().InsertCallback(id_, atPosition, std::move(callback));
    return *this;
}

}  // namespace Platform::Motion
