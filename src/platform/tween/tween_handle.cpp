#include "platform/tween/tween_handle.h"

#include "platform/tween/tween_manager.h"

namespace Platform::Motion {
namespace {

TweenManager& M() {
    return TweenManager::Instance();
}

}  // namespace

void TweenHandle::Play() const {
    M().Play(id_);
}

void TweenHandle::Pause() const {
    M().Pause(id_);
}

void TweenHandle::TogglePause() const {
    M().TogglePause(id_);
}

void TweenHandle::PlayForward() const {
    M().PlayForward(id_);
}

void TweenHandle::PlayBackwards() const {
    M().PlayBackwards(id_);
}

void TweenHandle::Flip() const {
    M().Flip(id_);
}

void TweenHandle::Restart(bool includeDelay) const {
    M().Restart(id_, includeDelay);
}

void TweenHandle::Rewind(bool includeDelay) const {
    M().Rewind(id_, includeDelay);
}

void TweenHandle::Complete(bool withCallbacks) const {
    M().Complete(id_, withCallbacks);
}

void TweenHandle::Kill(bool complete) const {
    M().Kill(id_, complete);
}

void TweenHandle::Goto(float to, bool andPlay) const {
    M().Goto(id_, to, andPlay);
}

bool TweenHandle::IsActive() const {
    return M().IsActive(id_);
}

bool TweenHandle::IsPlaying() const {
    return M().IsPlaying(id_);
}

bool TweenHandle::IsComplete() const {
    return M().IsComplete(id_);
}

bool TweenHandle::IsBackwards() const {
    return M().IsBackwards(id_);
}

bool TweenHandle::IsInitialized() const {
    return M().IsInitialized(id_);
}

bool TweenHandle::IsNested() const {
    return M().IsNested(id_);
}

float TweenHandle::Duration(bool includeLoops) const {
    return M().Duration(id_, includeLoops);
}

float TweenHandle::Elapsed(bool includeLoops) const {
    return M().Elapsed(id_, includeLoops);
}

float TweenHandle::ElapsedPercentage(bool includeLoops) const {
    return M().ElapsedPercentage(id_, includeLoops);
}

float TweenHandle::ElapsedDelay() const {
    return M().ElapsedDelay(id_);
}

float TweenHandle::Delay() const {
    return M().Delay(id_);
}

int TweenHandle::CompletedLoops() const {
    return M().CompletedLoops(id_);
}

int TweenHandle::Loops() const {
    return M().Loops(id_);
}

float TweenHandle::TimeScale() const {
    return M().TimeScale(id_);
}

void TweenHandle::SetTimeScale(float scale) const {
    M().SetTimeScale(id_, scale);
}

TweenType TweenHandle::Type() const {
    return M().Type(id_);
}

}  // namespace Platform::Motion
