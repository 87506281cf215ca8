// Which object layers are drawn: the union of the culling masks of the enabled cameras (every layer while
// there is none), or, while a capture renders with a mask of its own, that mask. Renderers ask IsVisible;
// Changed lets the interface rebuild what it draws when the answer may have changed (a camera's mask, an
// object's layer). Main thread only.
#pragma once

#include <cstdint>

#include "platform/engine/event.h"

namespace Platform {

class RenderLayers {
  public:
    RenderLayers() = delete;

    static constexpr int LAYER_COUNT = 32;
    static constexpr uint32_t EVERYTHING = 0xFFFFFFFFu;

    static uint32_t VisibleMask();
    static bool IsVisible(int layer) {
        return layer >= 0 && layer < LAYER_COUNT && (VisibleMask() & (1u << layer)) != 0;
    }
    // Set by the cameras: the union of their masks, or nothing when no camera is enabled.
    static void SetCameraMask(bool anyCamera, uint32_t mask);
    // Something that decides what is drawn changed (an object's layer).
    static void NoteChange() { Changed().Invoke(); }
    static Event<>& Changed();

    // Draws only `mask` while it lives (a capture of the screen without some layers); nests.
    class Override {
      public:
        explicit Override(uint32_t mask);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

      private:
        bool had_;
        uint32_t previous_;
    };
};

}  // namespace Platform
