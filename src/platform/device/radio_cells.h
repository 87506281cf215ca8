// The radio-cell data of the headless device: what the phone's telephony layer would report about the
// serving cell and its neighbours, as the JSON object the native bridge hands on ({"servingCell": {...},
// "otherCells": [...]}, both optional). It comes from the deployment setting "radio_cells" (a JSON object,
// or its text) or from a test's override; without either the device reports none. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace Platform {

class RadioCells {
  public:
    RadioCells() = delete;

    static constexpr const char* Setting = "radio_cells";

    // The JSON text as configured (not interpreted here), or nothing. Throws System::IOException when a
    // test made the telephony layer fail.
    static std::optional<std::string> Collect();

    // Overrides for tests and tools: the text to report (nothing: report none), or a failing layer.
    static void SetForTests(std::optional<std::string> json);
    static void SetFailingForTests(bool failing);
    static void ResetForTests();
};

}  // namespace Platform
