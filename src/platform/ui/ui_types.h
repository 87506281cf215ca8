// Registers the descriptions of the user-interface components, so that scene files can name them, and
// joins the interface to the engine's frame.
#pragma once

namespace Platform::UI {

void RegisterUiTypes();

}  // namespace Platform::UI
