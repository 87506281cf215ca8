// Shows frames in a real window (SDL2, with its software renderer, so frames look the same on every
// machine and can be read back exactly), scaled to fit the window and letterboxed; reads back what the
// window shows, and hands on pointer and close events in framebuffer coordinates. Headless it works with
// SDL_VIDEODRIVER=offscreen or dummy, and on a virtual display (Xvfb). Timed apart from drawing: the
// renderer never calls it. Main thread (SDL's video functions require the thread that opened it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/render/framebuffer.h"
#include "platform/render/window_event.h"

namespace Platform::Render {

class SdlWindowPresenter {
    struct Key {
        explicit Key() = default;
    };
    struct Sdl;

  public:
    struct Options {
        std::string title = "reelshell";
        // The window's size; 0: the first frame's size is not known yet, so 360 x 640.
        int width = 0;
        int height = 0;
        bool hidden = false;
    };

    // Null, with the reason in `error`, when there is no display or SDL cannot make a window.
    static std::unique_ptr<SdlWindowPresenter> Open(const Options& options, std::string* error);

    SdlWindowPresenter(Key, std::unique_ptr<Sdl> sdl);
    ~SdlWindowPresenter();
    SdlWindowPresenter(const SdlWindowPresenter&) = delete;
    SdlWindowPresenter& operator=(const SdlWindowPresenter&) = delete;

    // Shows `frame`; false (with LastError) when SDL refused.
    bool Present(const Framebuffer& frame);
    // Gives the window a new size (the screen turned); false (with LastError) when SDL refused.
    bool Resize(int width, int height);
    // What the window shows now, at the window's size, straight RGBA (opaque).
    Bitmap ReadPixels();
    // Appends what happened since the last call.
    void PollEvents(std::vector<WindowEvent>& out);

    int WindowWidth() const;
    int WindowHeight() const;
    // "x11", "offscreen", "dummy", ...
    std::string VideoDriver() const;
    const std::string& LastError() const { return lastError_; }

  private:
    bool Draw();
    bool ToFrame(int windowX, int windowY, Vector2& out) const;

    std::unique_ptr<Sdl> sdl_;
    std::string lastError_;
};

}  // namespace Platform::Render
