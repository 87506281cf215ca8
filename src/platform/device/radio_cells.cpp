/*
 * Picks what Collect reports from one shared override state, in a fixed order: a simulated failure
 * first, then the test's text, then the deployment setting.
 */
#include "platform/device/radio_cells.h"

#include "base/exceptions.h"
#include "platform/device/deploy_settings.h"

namespace Platform {
namespace {

struct Overrides {
    bool active = false;
    std::optional<std::string> json;
    bool failing = false;
};

Overrides& State() {
    static Overrides overrides;
    return overrides;
}

}  // namespace

std::optional<std::string> RadioCells::Collect() {
    const Overrides& state = State();
    if (state.failing) {
        throw System::IOException("the telephony service is not available");
    }
    // The flag is separate from the text, so an override holding nothing reports none instead of
    // falling through to the setting.
    if (state.active) {
        return state.json;
    }
    return DeploySettings::Get(Setting);
}

void RadioCells::SetForTests(std::optional<std::string> json) {
    State().active = true;
    State().json = std::move(json);
}

void RadioCells::SetFailingForTests(bool failing) {
    State().failing = failing;
}

void RadioCells::ResetForTests() {
    State() = Overrides{};
}

}  // namespace Platform
