/*
 * Keeps the camera mask and an optional override in one shared state, from which VisibleMask
 * derives the answer. Each setter compares that answer before and after its write and raises
 * Changed only when it differs.
 */
#include "platform/engine/render_layers.h"

namespace Platform {
namespace {

struct State {
    bool anyCamera = false;
    uint32_t cameraMask = RenderLayers::EVERYTHING;
    bool overridden = false;
    uint32_t overrideMask = RenderLayers::EVERYTHING;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

uint32_t RenderLayers::VisibleMask() {
    const State& s = S();
    if (s.overridden) {
        return s.overrideMask;
    }
    return s.anyCamera ? s.cameraMask : EVERYTHING;
}

void RenderLayers::SetCameraMask(bool anyCamera, uint32_t mask) {
    State& s = S();
    // Under an override of 0x1, a camera mask going from 0x3 to 0x7 is stored silently, since the
    // visible mask stays 0x1.
    const uint32_t before = VisibleMask();
    s.anyCamera = anyCamera;
    s.cameraMask = mask;
    if (VisibleMask() != before) {
        NoteChange();
    }
}

Event<>& RenderLayers::Changed() {
    static Event<> changed;
    return changed;
}

RenderLayers::Override::Override(uint32_t mask) : had_(S().overridden), previous_(S().overrideMask) {
    const uint32_t before = VisibleMask();
    S().overridden = true;
    S().overrideMask = mask;
    if (VisibleMask() != before) {
        NoteChange();
    }
}

// Puts back the pair saved at construction, so nested overrides must end in reverse order.
RenderLayers::Override::~Override() {
    const uint32_t before = VisibleMask();
    S().overridden = had_;
    S().overrideMask = previous_;
    if (VisibleMask() != before) {
        NoteChange();
    }
}

}  // namespace Platform
