// Registers the descriptions of the user-interface components, so that scene files can name them.
#pragma once

namespace Platform::UI {

void RegisterUiTypes();

}  // namespace Platform::UI
