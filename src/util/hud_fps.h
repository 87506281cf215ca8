// A diagnostic display of the frame rate in a small draggable window of the immediate-mode GUI, coloured
// by how healthy the rate is: green from 30 frames a second, red above 10, yellow below (and for a rate
// that is not a number). The rate is the mean of the frames' rates (time scale over the real duration of
// each frame) since the last sample, taken every `frequency` seconds of real time; frames that took no
// time are not counted, a time scale of 0 shows 0, and a frequency of 0 or less samples once a frame.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/gui/gui_client.h"
#include "platform/gui/gui_style.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"

class HUDFPS : public Platform::MonoBehaviour, public Platform::Gui::IGuiClient {
  public:
    static constexpr int MAX_DECIMALS = 10;
    static constexpr int STYLE_FONT_SIZE = 100;

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    Platform::Rect startRect{10, 10, 450, 125};
    bool updateColor = true;
    bool allowDrag = true;
    float frequency = 0.5f;
    int nbDecimal = 1;
    float accum = 0;
    int frames = 0;
    Platform::Color color = Platform::Color::White();
    std::string sFPS;
    std::shared_ptr<Platform::Gui::GuiStyle> style;

    // Takes a sample now: the text and colour from what was counted since the last one.
    void Sample();
    // `rate` in fixed-point notation with `decimals` (clamped to 0..10) decimals; "NaN" for no number.
    static std::string FormatRate(float rate, int decimals);
    static Platform::Color ColorOf(float rate);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

  private:
    Platform::Routine Sampling();
    void DrawWindow();
};
