#include "platform/tween/tween_handle.h"

#include "platform/tween/tween_manager.h"

namespace Platform::Motion {
namespace {

TweenManager& M() {
    return TweenManager::Instance();
}

}  // namespace

void TweenHandle::Play() const {
    M().Control().Play(id_);
}

void TweenHandle::Pause() const {
    M().Control().Pause(id_);
}

void TweenHandle::TogglePause() const {
    M().Control().TogglePause(id_);
}

void TweenHandle::PlayForward() const {
    M().Control().PlayForward(id_);
}

void TweenHandle::PlayBackwards() const {
    M().Control().PlayBackwards(id_);
}

void TweenHandle::Flip() const {
    M().Control().Flip(id_);
}

void TweenHandle::Restart(bool includeDelay) const {
    M().Control().Restart(id_, includeDelay);
}

void TweenHandle::Rewind(bool includeDelay) const {
    M().Control().Rewind(id_, includeDelay);
}

void TweenHandle::Complete(bool withCallbacks) const {
    M().Control().Complete(id_, withCallbacks);
}

void TweenHandle::Kill(bool complete) const {
    M().Control().Kill(id_, complete);
}

void TweenHandle::Goto(float to, bool andPlay) const {
    M().Control().Goto(id_, to, andPlay);
}

bool TweenHandle::IsActive() const {
    return M().Queries().IsActive(id_);
}

bool TweenHandle::IsPlaying() const {
    return M().Queries().IsPlaying(id_);
}

bool TweenHandle::IsComplete() const {
    return M().Queries().IsComplete(id_);
}

bool TweenHandle::IsBackwards() const {
    return M().Queries().IsBackwards(id_);
}

bool TweenHandle::IsInitialized() const {
    return M().Queries().IsInitialized(id_);
}

bool TweenHandle::IsNested() const {
    return M().Queries().IsNested(id_);
}

float TweenHandle::Duration(bool includeLoops) const {
    return M().Queries().Duration(id_, includeLoops);
}

float TweenHandle::Elapsed(bool includeLoops) const {
    return M().Queries().Elapsed(id_, includeLoops);
}

float TweenHandle::ElapsedPercentage(bool includeLoops) const {
    return M().Queries().ElapsedPercentage(id_, includeLoops);
}

float TweenHandle::ElapsedDelay() const {
    return M().Queries().ElapsedDelay(id_);
}

float TweenHandle::Delay() const {
    return M().Queries().Delay(id_);
}

int TweenHandle::CompletedLoops() const {
    return M().Queries().CompletedLoops(id_);
}

int TweenHandle::Loops() const {
    return M().Queries().Loops(id_);
}

float TweenHandle::TimeScale() const {
    return M().Queries().TimeScale(id_);
}

void TweenHandle::SetTimeScale(float scale) const {
    M().Settings().SetTimeScale(id_, scale);
}

TweenType TweenHandle::Type() const {
    return M().Queries().Type(id_);
}

}  // namespace Platform::Motion
