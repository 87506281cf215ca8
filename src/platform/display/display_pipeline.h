// The frame's picture, end to end. After the interface's render phase and the GUI pass, the draw lists are
// drawn into the framebuffer (only what changed), the cameras' image effects run over it while any is
// enabled (Camera::PostProcess: a whole new frame each time, so the drawn framebuffer keeps its
// repaint-what-changed bookkeeping), and the result is presented: the screenshots due at this frame
// and the window, whose pointer input goes into the interface's input source and whose closing quits the
// app. Drawing and presenting are timed apart. Frames are drawn only while something will look at them
// (a window, a screenshot to come); the first frame drawn after a pause paints what changed meanwhile.
// Installing it also installs, for the process, the real text layout on the fonts of the given source
// and the picture decoder. One at a time; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display_options.h"
#include "platform/display/font_library.h"
#include "platform/display/frame_renderer.h"
#include "platform/display/screenshot_schedule.h"
#include "platform/engine/event.h"
#include "platform/render/sdl_window_presenter.h"

namespace Platform::Display {

class FontTextLayout;

class DisplayPipeline {
    struct Key {
        explicit Key() = default;
    };

  public:
    struct Timing {
        uint64_t framesDrawn = 0;
        uint64_t framesPresented = 0;
        uint64_t screenshots = 0;
        uint64_t framesPostProcessed = 0;
        double drawSeconds = 0;
        double postProcessSeconds = 0;
        double presentSeconds = 0;
    };

    // Null, with the reason in `error`, when the window cannot be opened. Replaces an installed one.
    static DisplayPipeline* Install(const DisplayOptions& options, FontLibrary::Source fontSource,
                                    std::string* error);
    static DisplayPipeline* Current();
    // Takes the text layout, the decoder and the frame's drawing out again.
    static void Uninstall();

    DisplayPipeline(Key, const DisplayOptions& options, std::unique_ptr<Render::SdlWindowPresenter> window);
    ~DisplayPipeline();
    DisplayPipeline(const DisplayPipeline&) = delete;
    DisplayPipeline& operator=(const DisplayPipeline&) = delete;

    // Written at the end of the current frame (or the next one, between frames).
    void RequestScreenshot(std::string path) { schedule_.Request(std::move(path)); }
    // Draws the lists of the last render phase now, whoever looks.
    void DrawNow();
    FrameRenderer& Renderer() { return renderer_; }
    // What the window and the screenshots show: the drawn frame after the cameras' image effects.
    const Render::Framebuffer& Shown() const { return shown_ != nullptr ? *shown_ : renderer_.Frame(); }
    FontLibrary& Fonts() { return *fonts_; }
    FontTextLayout& TextLayout() { return *textLayout_; }
    bool HasWindow() const { return window_ != nullptr; }
    Render::SdlWindowPresenter* Window() { return window_.get(); }
    const Timing& GetTiming() const { return timing_; }
    // One line for the log: frames drawn and presented, and the time each took.
    std::string DescribeTiming() const;

  private:
    void OnRenderPhase();
    bool Draw();
    // True when the frame shown changed without being drawn: an effect ran, or the last one stopped.
    bool PostProcess();
    void Present(int64_t frame, bool painted);
    void WriteScreenshots();
    void PollWindow();
    void FollowScreen();

    std::shared_ptr<FontLibrary> fonts_;
    std::shared_ptr<FontTextLayout> textLayout_;
    FrameRenderer renderer_;
    ScreenshotSchedule schedule_;
    std::unique_ptr<Render::SdlWindowPresenter> window_;
    std::vector<const UI::DrawList*> lists_;
    std::vector<std::string> due_;
    std::vector<Render::WindowEvent> events_;
    EventHandle renderHandle_ = 0;
    EventHandle stoppedHandle_ = 0;
    const Render::Framebuffer* shown_ = nullptr;  // null: the drawn frame
    bool postProcessed_ = false;
    int64_t lastPresentFrame_ = 0;
    bool resizeLogged_ = false;
    Timing timing_;
};

}  // namespace Platform::Display
