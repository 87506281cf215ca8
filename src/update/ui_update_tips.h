// The update screen's one-button dialog (the "UIUpdateTips" object under the boot screen), used by the
// update states for the store-update and error messages. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/game_object.h"

namespace Framework {

class UIUpdateTips {
  public:
    UIUpdateTips() = delete;

    static constexpr const char* launchPath = "UIRoot/Layers/BootLayer/UILaunch";
    static constexpr const char* tipsName = "UIUpdateTips";

    // Shows the dialog with these texts; the button calls `onOk` (when set) and the dialog stays open.
    // Null, with an error logged, when the boot screen lacks the dialog. Title and text also go on the
    // status line and into the log (stderr), so that a headless run shows what a player would read.
    static Platform::GameObject* Show(const std::string& title, const std::string& desc,
                                      const std::string& okText, std::function<void()> onOk);
    // "title: text" of the last dialog shown in this process; empty when none was.
    static const std::string& LastShown() { return lastShown_; }
    static void Hide(Platform::GameObject* dialog);
    // Sets the text of the element's plain text component, or else of its rich text component.
    static void SetText(Platform::GameObject* element, const std::string& text);

  private:
    static inline std::string lastShown_;
};

}  // namespace Framework
