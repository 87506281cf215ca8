/*
 * Carries a frame from the draw lists to the window and the PNG files, driven by the engine's
 * render phase. OnRenderPhase polls the window and stops there when nobody needs a picture.
 * Otherwise Draw paints into renderer_, PostProcess sets shown_ to the effects' result or to null,
 * and Present passes on what Shown() picks. That order matters, as shown_ decides what the window
 * is given. The one instance lives in Installed(); its constructor and destructor set and withdraw
 * the process-wide layout, decoder and handlers.
 */
#include "platform/display/display_pipeline.h"

#include <fmt/format.h>

#include "platform/camera/camera.h"
#include "platform/display/font_text_layout.h"
#include "platform/display/picture_decoder.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen_metrics.h"
#include "platform/gui/gui.h"
#include "platform/render/png_presenter.h"
#include "platform/ui/input_source.h"
#include "platform/ui/text_graphic.h"
#include "platform/ui/ui_system.h"

namespace Platform::Display {
namespace {

// Null while no pipeline is installed. Being a local static, it is built on first use.
std::unique_ptr<DisplayPipeline>& Installed() {
    static std::unique_ptr<DisplayPipeline> pipeline;
    return pipeline;
}

// A window shows at least this often even when nothing changed, so that it repaints after being covered.
constexpr int64_t PRESENT_AT_LEAST_EVERY = 30;

double Now() {
    // Without an engine both ends of a measurement read 0, so the time counted is 0 too.
    const Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->RealtimeNow() : 0.0;
}

}  // namespace

DisplayPipeline* DisplayPipeline::Install(const DisplayOptions& options, FontLibrary::Source fontSource,
                                          std::string* error) {
    // The old pipeline has to go first: its destructor clears the process-wide layout and decoder,
    // and run later it would take away the new one's. It follows that a window that fails to open
    // leaves no pipeline installed.
    Uninstall();
    std::unique_ptr<Render::SdlWindowPresenter> window;
    if (options.window) {
        std::string reason;
        Render::SdlWindowPresenter::Options opened;
        opened.title = options.windowTitle;
        opened.width = ScreenMetrics::Width();
        opened.height = ScreenMetrics::Height();
        window = Render::SdlWindowPresenter::Open(opened, &reason);
        if (window == nullptr) {
            if (error != nullptr) {
                *error = "cannot open a window: " + reason;
            }
            return nullptr;
        }
    }
    Installed() = std::make_unique<DisplayPipeline>(Key{}, options, std::move(window));
    Installed()->fonts_->SetSource(std::move(fontSource));
    return Installed().get();
}

DisplayPipeline* DisplayPipeline::Current() {
    return Installed().get();
}

void DisplayPipeline::Uninstall() {
    Installed().reset();
}

DisplayPipeline::DisplayPipeline(Key, const DisplayOptions& options,
                                 std::unique_ptr<Render::SdlWindowPresenter> window)
    : fonts_(std::make_shared<FontLibrary>()),
      textLayout_(std::make_shared<FontTextLayout>(fonts_)),
      schedule_(options),
      window_(std::move(window)) {
    UI::TextLayout::Install(textLayout_);
    UI::TextGraphic::RebuildAll();
    PictureDecoder::Install();
    // The interface and the GUI join the render phase first, so that this runs after them.
    UI::UiSystem::EnsureInstalled();
    Gui::Gui::EnsureInstalled();
    renderHandle_ = Engine::RenderPhase().Add([this] { OnRenderPhase(); });
    // A stopped engine's canvases are gone: start the next one with a full repaint.
    stoppedHandle_ = Engine::Stopped().Add([this] {
        // The renderer is replaced, so shown_ goes back to null and Shown() reads the new
        // renderer's frame. With postProcessed_ cleared, an effect of the stopped engine does not
        // count as just ended.
        renderer_ = FrameRenderer();
        shown_ = nullptr;
        postProcessed_ = false;
    });
}

DisplayPipeline::~DisplayPipeline() {
    // Both handlers capture this, so they are removed before any member is destroyed.
    Engine::RenderPhase().Remove(renderHandle_);
    Engine::Stopped().Remove(stoppedHandle_);
    UI::TextLayout::Install(nullptr);
    UI::TextGraphic::RebuildAll();
    Texture2D::SetDecoder(nullptr);
}

void DisplayPipeline::OnRenderPhase() {
    const Engine* engine = Engine::CurrentOrNull();
    const int64_t frame = engine != nullptr ? engine->Time().frameCount : 0;
    if (window_ != nullptr) {
        PollWindow();
    }
    // With a window every frame goes on from here; without one only the frames the schedule wants.
    if (window_ == nullptr && !schedule_.Wanted(frame)) {
        return;
    }
    // Both calls run before their results are joined. Written as one || expression, a painted
    // frame would skip the effects.
    const bool painted = Draw();
    const bool processed = PostProcess();
    Present(frame, painted || processed);
}

// Brings Shown() up to date but presents nothing, so the window and the screenshot schedule are
// left alone.
void DisplayPipeline::DrawNow() {
    Draw();
    PostProcess();
}

bool DisplayPipeline::PostProcess() {
    const bool active = Camera::AnyImageEffect();
    // The first frame without an effect counts as changed too, so that the window returns to the
    // plain picture. With an effect on in frames 1 and 2 and off from 3, frames 1 to 3 are changed
    // and frame 4 is not.
    const bool changed = active || postProcessed_;
    postProcessed_ = active;
    if (!active) {
        shown_ = nullptr;
        return changed;
    }
    const double start = Now();
    // Only the address is kept, so the framebuffer returned must stay alive until shown_ is set
    // again.
    shown_ = &Camera::PostProcess(renderer_.Frame());
    ++timing_.framesPostProcessed;
    timing_.postProcessSeconds += Now() - start;
    return changed;
}

bool DisplayPipeline::Draw() {
    const double start = Now();
    // The list pointers are gathered anew for each drawing, the interface's first and the GUI's
    // last.
    lists_.assign(UI::UiSystem::DrawLists().begin(), UI::UiSystem::DrawLists().end());
    lists_.push_back(&Gui::Gui::GetDrawList());
    const bool painted = renderer_.Render(lists_, ScreenMetrics::Width(), ScreenMetrics::Height());
    // A pass that painted nothing adds neither a frame nor its time, so the average covers painted
    // frames only.
    if (painted) {
        ++timing_.framesDrawn;
        timing_.drawSeconds += Now() - start;
    }
    return painted;
}

void DisplayPipeline::Present(int64_t frame, bool painted) {
    const double start = Now();
    bool presented = false;
    // If frame 100 was presented and nothing changes, frame 129 is 29 later and skipped, while
    // frame 130 is 30 later and presented.
    if (window_ != nullptr && (painted || frame - lastPresentFrame_ >= PRESENT_AT_LEAST_EVERY)) {
        FollowScreen();
        if (!window_->Present(Shown())) {
            Debug::LogError("Window: the frame cannot be shown: " + window_->LastError());
        }
        // Set after a failed Present as well, so the next try waits for a change or for the
        // interval.
        lastPresentFrame_ = frame;
        presented = true;
    }
    // Runs after the window's turn because screenshots are read back from the window. It does not
    // depend on `painted`: an unchanged frame can still be due.
    schedule_.TakeDue(frame, due_);
    if (!due_.empty()) {
        WriteScreenshots();
        presented = true;
    }
    // A window update and screenshots in the same frame count as one presentation, timed together.
    if (presented) {
        ++timing_.framesPresented;
        timing_.presentSeconds += Now() - start;
    }
}

// The window is the phone's screen: it turns when the screen turns (or is resized).
void DisplayPipeline::FollowScreen() {
    const Render::Framebuffer& frame = Shown();
    if (frame.Width() == window_->WindowWidth() && frame.Height() == window_->WindowHeight()) {
        return;
    }
    // Resize is tried again at each present while the sizes differ, but the warning is logged once
    // in the pipeline's life.
    if (!window_->Resize(frame.Width(), frame.Height()) && !resizeLogged_) {
        resizeLogged_ = true;
        Debug::LogWarning("Window: cannot follow the screen's size, the frame is shown scaled: " +
                          window_->LastError());
    }
}

// From the window when there is one, so that a screenshot shows what a person sees.
void DisplayPipeline::WriteScreenshots() {
    const bool fromWindow = window_ != nullptr;
    // The picture is taken once and shared by all the paths due. A path that cannot be written is
    // logged and the others still get their file.
    const Render::Bitmap picture = fromWindow ? window_->ReadPixels() : Shown().ToBitmap();
    for (const std::string& path : due_) {
        const Render::ImageResult<size_t> written = Render::PngPresenter::Write(picture, path);
        if (!written) {
            Debug::LogError("Screenshot not written: " + written.message);
            continue;
        }
        ++timing_.screenshots;
        Debug::Log(fmt::format("Screenshot {} ({}x{}{})", path, picture.width, picture.height,
                               fromWindow ? ", from the window" : ""));
    }
}

void DisplayPipeline::PollWindow() {
    // The vector is a member, so its storage is reused from frame to frame; clearing it keeps old
    // input from being handled twice.
    events_.clear();
    window_->PollEvents(events_);
    for (const Render::WindowEvent& e : events_) {
        switch (e.kind) {
            case Render::WindowEvent::Kind::PointerDown:
                UI::InputSource::PointerDown(e.position);
                break;
            case Render::WindowEvent::Kind::PointerMove:
                UI::InputSource::PointerMove(e.position);
                break;
            case Render::WindowEvent::Kind::PointerUp:
                UI::InputSource::PointerUp(e.position);
                break;
            case Render::WindowEvent::Kind::Scroll:
                UI::InputSource::Scroll(e.position, e.scroll);
                break;
            case Render::WindowEvent::Kind::Close:
                Debug::Log("Window: closed, the app quits");
                Application::Quit();
                break;
        }
    }
}

std::string DisplayPipeline::DescribeTiming() const {
    // Mean time in milliseconds, or 0 when nothing was counted, which avoids a division by zero.
    // For example, 0.5 seconds over 100 frames gives 5 ms.
    const auto ms = [](double seconds, uint64_t count) {
        return count == 0 ? 0.0 : seconds * 1000.0 / count;
    };
    return fmt::format(
        "display: {} frames drawn ({:.3f} ms each), {} post-processed ({:.3f} ms each), {} presented ({:.3f} "
        "ms "
        "each), {} screenshots, {} pixels painted",
        timing_.framesDrawn, ms(timing_.drawSeconds, timing_.framesDrawn), timing_.framesPostProcessed,
        ms(timing_.postProcessSeconds, timing_.framesPostProcessed), timing_.framesPresented,
        ms(timing_.presentSeconds, timing_.framesPresented), timing_.screenshots,
        renderer_.GetStats().pixelsPainted);
}

}  // namespace Platform::Display
