// What draws with the immediate-mode GUI: its OnGUI is called on every GUI pass while it is registered
// with Gui::AddClient.
#pragma once

namespace Platform::Gui {

class IGuiClient {
  public:
    virtual ~IGuiClient() = default;
    virtual void OnGUI() = 0;
};

}  // namespace Platform::Gui
