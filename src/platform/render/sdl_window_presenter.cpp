/*
 * Opens an SDL window, copies frames into a streaming texture and draws that texture centred and
 * scaled over black. Open builds the SDL objects step by step and gives out a presenter only when
 * all of them exist. Present uploads the frame and calls Draw, which also records where the frame
 * landed; ReadPixels repeats Draw to read the picture back. PollEvents uses that recorded
 * rectangle, through ToFrame, to turn mouse positions into frame coordinates, so presses, releases
 * and moves are dropped until something has been drawn.
 */
#include "platform/render/sdl_window_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace Platform::Render {

// Owns all the SDL handles. A null handle or a false flag marks a step that was not reached, so a
// half-built object can be destroyed at any point of Open.
struct SdlWindowPresenter::Sdl {
    bool initialised = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int frameWidth = 0;
    int frameHeight = 0;
    // Written by Draw alone, so pointer positions are mapped by the latest draw; it has no size
    // before the first one.
    SDL_Rect shown{};  // where the frame lands in the window

    // Releases in reverse order of creation: the texture belongs to the renderer, the renderer to
    // the window, and the window needs the video subsystem.
    ~Sdl() {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        if (initialised) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
};

namespace {

// Has to run right after the failing call, because SDL_GetError returns the latest message and
// later SDL calls may replace it.
std::string Reason(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

std::unique_ptr<SdlWindowPresenter> SdlWindowPresenter::Open(const Options& options, std::string* error) {
    auto sdl = std::make_unique<Sdl>();
    // Returning null also destroys the local sdl, which undoes the steps done so far. The reason
    // is already a string by then, so the cleanup cannot change it.
    auto fail = [&](const std::string& reason) -> std::unique_ptr<SdlWindowPresenter> {
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(Reason("cannot start SDL video"));
    }
    // Set only after success, so that the destructor balances exactly one SDL_InitSubSystem with
    // one SDL_QuitSubSystem.
    sdl->initialised = true;
    const int width = options.width > 0 ? options.width : 360;
    const int height = options.height > 0 ? options.height : 640;
    const Uint32 flags = options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    sdl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags);
    if (sdl->window == nullptr) {
        return fail(Reason("cannot open a window"));
    }
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl->renderer == nullptr) {
        return fail(Reason("cannot draw into the window"));
    }
    return std::make_unique<SdlWindowPresenter>(Key{}, std::move(sdl));
}

// Public so that make_unique can call it, yet only code that can name the private Key is able to
// construct one.
SdlWindowPresenter::SdlWindowPresenter(Key, std::unique_ptr<Sdl> sdl) : sdl_(std::move(sdl)) {}

// Defined here, where Sdl is a complete type, as deleting through the unique_ptr requires.
SdlWindowPresenter::~SdlWindowPresenter() = default;

// Asks the renderer, not the window, for its size. Draw, ReadPixels and ToFrame work in these
// pixels and count on mouse positions using the same unit.
int SdlWindowPresenter::WindowWidth() const {
    int w = 0;
    SDL_GetRendererOutputSize(sdl_->renderer, &w, nullptr);
    return w;
}

int SdlWindowPresenter::WindowHeight() const {
    int h = 0;
    SDL_GetRendererOutputSize(sdl_->renderer, nullptr, &h);
    return h;
}

std::string SdlWindowPresenter::VideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr ? driver : "";
}

// The texture is kept between calls and remade only when the frame size changes. If making it
// fails, the handle is null and the next call tries again.
bool SdlWindowPresenter::Present(const Framebuffer& frame) {
    if (frame.Width() <= 0 || frame.Height() <= 0) {
        lastError_ = "an empty frame";
        return false;
    }
    if (sdl_->texture == nullptr || sdl_->frameWidth != frame.Width() ||
        sdl_->frameHeight != frame.Height()) {
        if (sdl_->texture != nullptr) {
            SDL_DestroyTexture(sdl_->texture);
        }
        // ABGR8888 is R, G, B, A in memory on little-endian machines: the framebuffer's order. Its colours
        // are premultiplied, which on a window (no alpha) is the frame over black.
        sdl_->texture = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ABGR8888,
                                          SDL_TEXTUREACCESS_STREAMING, frame.Width(), frame.Height());
        if (sdl_->texture == nullptr) {
            lastError_ = Reason("cannot make the frame texture");
            return false;
        }
        // Copies the colours as they are; blending would apply alpha a second time to values that
        // are already premultiplied.
        SDL_SetTextureBlendMode(sdl_->texture, SDL_BLENDMODE_NONE);
        sdl_->frameWidth = frame.Width();
        sdl_->frameHeight = frame.Height();
    }
    if (SDL_UpdateTexture(sdl_->texture, nullptr, frame.Row(0), static_cast<int>(frame.RowBytes())) != 0) {
        lastError_ = Reason("cannot upload the frame");
        return false;
    }
    if (!Draw()) {
        return false;
    }
    SDL_RenderPresent(sdl_->renderer);
    return true;
}

// Needs a texture and its frame size. It draws without presenting, which is what lets ReadPixels
// reuse it.
bool SdlWindowPresenter::Draw() {
    const int windowWidth = WindowWidth();
    const int windowHeight = WindowHeight();
    // The smaller ratio makes the whole frame fit. A 360 x 640 frame in a 720 x 1000 window gets
    // min(2, 1.5625), so it is drawn 563 x 1000 at x = 78, with black bars at the sides.
    const double scale = std::min(static_cast<double>(windowWidth) / sdl_->frameWidth,
                                  static_cast<double>(windowHeight) / sdl_->frameHeight);
    // Rounds to the nearest pixel and keeps at least one, so that a tiny window still gets a
    // rectangle ToFrame can divide by.
    const int w = std::max(1, static_cast<int>(sdl_->frameWidth * scale + 0.5));
    const int h = std::max(1, static_cast<int>(sdl_->frameHeight * scale + 0.5));
    sdl_->shown = {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
    SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
    if (SDL_RenderClear(sdl_->renderer) != 0 ||
        SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, &sdl_->shown) != 0) {
        lastError_ = Reason("cannot draw the frame");
        return false;
    }
    return true;
}

bool SdlWindowPresenter::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        lastError_ = "a window needs a size, got " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    SDL_SetWindowSize(sdl_->window, width, height);
    // SDL_SetWindowSize returns nothing, so the size is read back to learn whether the change took
    // effect.
    if (WindowWidth() != width || WindowHeight() != height) {
        lastError_ =
            "the window stays " + std::to_string(WindowWidth()) + "x" + std::to_string(WindowHeight());
        return false;
    }
    return true;
}

Bitmap SdlWindowPresenter::ReadPixels() {
    const int w = WindowWidth();
    const int h = WindowHeight();
    Bitmap pixels(w, h);
    // What is on screen is not readable after presenting; drawing the same frame again without presenting
    // gives exactly what the window shows.
    if (sdl_->texture == nullptr || !Draw() ||
        SDL_RenderReadPixels(sdl_->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.rgba.data(),
                             static_cast<int>(pixels.Stride())) != 0) {
        // Without a texture no frame has been uploaded, so the result is plain black and LastError
        // stays as it was.
        if (sdl_->texture != nullptr) {
            lastError_ = Reason("cannot read the window");
        }
        // Clears whatever a failed read may have left; the loop below then makes it opaque black.
        std::fill(pixels.rgba.begin(), pixels.rgba.end(), uint8_t{0});
    }
    for (size_t i = 3; i < pixels.rgba.size(); i += 4) {
        pixels.rgba[i] = 255;
    }
    return pixels;
}

// Maps the centre of a window pixel into the frame and flips y to point up. With a 360 x 640 frame
// shown unscaled at x = 180, window point (180, 0) becomes (0.5, 639.5). Points on the bars are
// not refused: x = 170 gives -9.5.
bool SdlWindowPresenter::ToFrame(int windowX, int windowY, Vector2& out) const {
    const SDL_Rect& r = sdl_->shown;
    if (r.w <= 0 || r.h <= 0) {
        return false;
    }
    const float x = (static_cast<float>(windowX) + 0.5f - static_cast<float>(r.x)) * sdl_->frameWidth / r.w;
    const float yDown =
        (static_cast<float>(windowY) + 0.5f - static_cast<float>(r.y)) * sdl_->frameHeight / r.h;
    out = {x, static_cast<float>(sdl_->frameHeight) - yDown};
    return true;
}

// Empties SDL's queue without waiting. Closing is only reported; the window stays open until the
// presenter is destroyed.
void SdlWindowPresenter::PollEvents(std::vector<WindowEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        WindowEvent e;
        switch (event.type) {
            case SDL_QUIT:
                out.push_back({WindowEvent::Kind::Close, {}, 0, {}});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ToFrame(event.button.x, event.button.y, e.position)) {
                    e.kind = event.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::PointerDown
                                                               : WindowEvent::Kind::PointerUp;
                    e.button = event.button.button == SDL_BUTTON_RIGHT    ? 1
                               : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : 0;
                    out.push_back(e);
                }
                break;
            case SDL_MOUSEMOTION:
                if (ToFrame(event.motion.x, event.motion.y, e.position)) {
                    e.kind = WindowEvent::Kind::PointerMove;
                    out.push_back(e);
                }
                break;
            case SDL_MOUSEWHEEL:
                e.kind = WindowEvent::Kind::Scroll;
                // The result is ignored on purpose of the scroll amount: a wheel event is passed
                // on even before the first draw, with the position left at its default.
                ToFrame(event.wheel.mouseX, event.wheel.mouseY, e.position);
                e.scroll = {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)};
                out.push_back(e);
                break;
            default:
                break;
        }
    }
}

}  // namespace Platform::Render
