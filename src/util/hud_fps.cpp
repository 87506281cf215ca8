/*
 * Shows a frame rate in a small GUI window that can be dragged. Update adds each frame's rate to
 * accum and counts it in frames; the Sampling routine, started by Start, has Sample turn the two
 * into text and a colour and then reset them. OnGUI draws the latest text whenever it is called,
 * so the display changes only as often as Sample runs.
 */
#include "util/hud_fps.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/screen_metrics.h"
#include "platform/engine/type_builder.h"
#include "platform/gui/gui.h"

const Platform::TypeInfo& HUDFPS::StaticType() {
    using H = HUDFPS;
    using Platform::Color;
    using Platform::Rect;
    // Built on the first call and shared afterwards. The lower-case fields and the capitalised
    // properties reach the same members, and the setters store values unchecked; limits are
    // applied where a value is used, as in FormatRate and Sampling.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<H>("HUDFPS")
            .Base<Platform::MonoBehaviour>()
            .Creatable()
            .Field("startRect", &H::startRect)
            .Field("updateColor", &H::updateColor)
            .Field("allowDrag", &H::allowDrag)
            .Field("frequency", &H::frequency)
            .Field("nbDecimal", &H::nbDecimal)
            .Property(
                "StartRect", [](const H& h) { return h.startRect; }, [](H& h, Rect v) { h.startRect = v; })
            .Property(
                "UpdateColor", [](const H& h) { return h.updateColor; },
                [](H& h, bool v) { h.updateColor = v; })
            .Property(
                "AllowDrag", [](const H& h) { return h.allowDrag; }, [](H& h, bool v) { h.allowDrag = v; })
            .Property(
                "Frequency", [](const H& h) { return h.frequency; }, [](H& h, float v) { h.frequency = v; })
            .Property(
                "NbDecimal", [](const H& h) { return h.nbDecimal; }, [](H& h, int v) { h.nbDecimal = v; })
            .Property(
                "Accum", [](const H& h) { return h.accum; }, [](H& h, float v) { h.accum = v; })
            .Property(
                "Frames", [](const H& h) { return h.frames; }, [](H& h, int v) { h.frames = v; })
            .Property(
                "Color", [](const H& h) { return h.color; }, [](H& h, Color v) { h.color = v; })
            .Property(
                "SFPS", [](const H& h) { return h.sFPS; }, [](H& h, std::string v) { h.sFPS = std::move(v); })
            .Property(
                "Style", [](const H& h) { return h.style; },
                [](H& h, std::shared_ptr<Platform::Gui::GuiStyle> v) { h.style = std::move(v); })
            .Build();
    return type;
}

const Platform::TypeInfo& HUDFPS::GetTypeInfo() const {
    return StaticType();
}

std::string HUDFPS::FormatRate(float rate, int decimals) {
    // Handled apart because fmt would write "nan" and "inf".
    if (std::isnan(rate)) {
        return "NaN";
    }
    if (std::isinf(rate)) {
        return rate > 0 ? "Infinity" : "-Infinity";
    }
    // Clamping keeps the precision valid for fmt, which rejects a negative one: -1 decimals
    // formats as 0.
    return fmt::format("{:.{}f}", rate, std::clamp(decimals, 0, MAX_DECIMALS));
}

// Green from 30 up, red between 10 and 30, yellow at 10 or below. NaN fails both comparisons and
// so comes out yellow.
Platform::Color HUDFPS::ColorOf(float rate) {
    if (rate >= 30) {
        return {0, 1, 0, 1};
    }
    if (rate > 10) {
        return {1, 0, 0, 1};
    }
    return {1, 0.92156863f, 0.015686275f, 1};
}

void HUDFPS::Sample() {
    // 0 / 0 before any frame was counted: not a number, shown as such.
    const float rate = accum / static_cast<float>(frames);
    // The rate is the mean of the per-frame rates: frames of 0.02 s and 0.01 s at time scale 1 add
    // 50 and 100, giving 75.
    sFPS = FormatRate(rate, nbDecimal);
    color = ColorOf(rate);
    accum = 0;
    frames = 0;
}

void HUDFPS::OnEnable() {
    Platform::Gui::Gui::AddClient(this);
}

void HUDFPS::OnDisable() {
    Platform::Gui::Gui::RemoveClient(this);
}

void HUDFPS::Start() {
    RunRoutine(Sampling());
}

void HUDFPS::Update() {
    const Platform::FrameTime& time = Platform::Engine::Current().Time();
    // A frame without elapsed time would add an infinite or NaN term and spoil the whole sampling
    // period, so it is neither summed nor counted.
    if (time.unscaledDeltaTime <= 0) {
        return;
    }
    accum += static_cast<float>(time.timeScale / time.unscaledDeltaTime);
    ++frames;
}

// On the real clock, so that a time scale of 0 still samples (and shows 0).
Platform::Routine HUDFPS::Sampling() {
    while (true) {
        Sample();
        // Read again on each pass, so a changed frequency applies once the current wait ends.
        if (frequency > 0) {
            co_await Platform::WaitForSecondsRealtime{frequency};
        } else {
            // With a frequency of zero or less it samples once per frame; the loop must still wait
            // here, or it would never give up control.
            co_await Platform::NextFrame{};
        }
    }
}

void HUDFPS::OnGUI() {
    // Made on first draw from the current skin's label; a style set beforehand through the
    // property is used unchanged.
    if (!style) {
        style = std::make_shared<Platform::Gui::GuiStyle>(Platform::Gui::Gui::Skin().label);
        style->fontSize = STYLE_FONT_SIZE;
        style->normal->textColor = Platform::Color::White();
        style->alignment = Platform::UI::TextAnchor::MiddleCenter;
    }
    Platform::Gui::Gui::SetColor(updateColor ? color : Platform::Color::White());
    // The returned rectangle is stored and passed in again next time, which is how a dragged
    // window keeps its new position.
    startRect = Platform::Gui::Gui::Window(
        0, startRect, [this](int) { DrawWindow(); }, "");
}

void HUDFPS::DrawWindow() {
    Platform::Gui::Gui::Label({0, 0, startRect.width, startRect.height}, sFPS + " FPS", *style);
    if (allowDrag) {
        // The drag area is as large as the screen, so a window no larger than that can be grabbed
        // at any point.
        Platform::Gui::Gui::DragWindow({0, 0, static_cast<float>(Platform::ScreenMetrics::Width()),
                                        static_cast<float>(Platform::ScreenMetrics::Height())});
    }
}
