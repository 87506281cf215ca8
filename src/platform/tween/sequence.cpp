#include "platform/tween/sequence.h"

namespace Platform::Motion {

Sequence& Sequence::Append(const TweenHandle& tween) {
    TweenManager::Instance().Append(id_, tween.Id());
    return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& tween) {
    TweenManager::Instance().Prepend(id_, tween.Id());
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    TweenManager::Instance().Join(id_, tween.Id());
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const TweenHandle& tween) {
    TweenManager::Instance().Insert(id_, atPosition, tween.Id());
    return *this;
}

Sequence& Sequence::AppendInterval(float interval) {
    TweenManager::Instance().AppendInterval(id_, interval);
    return *this;
}

Sequence& Sequence::PrependInterval(float interval) {
    TweenManager::Instance().PrependInterval(id_, interval);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenManager::Instance().AppendCallback(id_, std::move(callback));
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    TweenManager::Instance().PrependCallback(id_, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    TweenManager::Instance().InsertCallback(id_, atPosition, std::move(callback));
    return *this;
}

}  // namespace Platform::Motion
