#include "update/states/show_update_error.h"

#include <memory>
#include <string>

#include "platform/engine/debug.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "update/ui_update_tips.h"
#include "update/update_language.h"
#include "update/update_machine.h"

namespace Framework {
namespace {

// As a player would: through the button, or, when the dialog has none, straight to its effect.
void Press(Platform::GameObject* dialog, bool& clicked) {
    Platform::GameObject* ok = dialog != nullptr ? dialog->FindChild("panel/btns/btn_ok") : nullptr;
    auto* button = ok != nullptr ? ok->GetComponent<Platform::UI::Button>() : nullptr;
    if (button == nullptr || !button->Click()) {
        clicked = true;
    }
}

}  // namespace

Platform::Routine ShowUpdateError::Run() {
    // Shared with the button, which may outlive this state when a new run replaces it.
    auto clicked = std::make_shared<bool>(false);
    const Platform::Ref<Platform::GameObject> dialog = UIUpdateTips::Show(
        UpdateLanguage::Get("update_error_title"), UpdateLanguage::Get(Context().ErrorReasonKey),
        UpdateLanguage::Get("update_error_retry"), [clicked] { *clicked = true; });
    if (dialog && autoRetries_ > 0) {
        --autoRetries_;
        const Platform::WaitForSecondsRealtime reading{AUTO_RETRY_WAIT_SECONDS};
        co_await reading;
        Platform::Debug::Log("ShowUpdateError: pressing Retry, " + std::to_string(autoRetries_) +
                             " more to press");
        Press(dialog.Get(), *clicked);
    }
    if (dialog) {
        // Named: a temporary awaiter holding captures is destroyed twice by some compilers.
        const Platform::WaitUntil untilClicked{[clicked, dialog] { return *clicked || !dialog; }};
        co_await untilClicked;
        if (dialog) {
            UIUpdateTips::Hide(dialog.Get());
        }
    }
    Machine().ChangeState(UpdateMachine::CheckNetworkName);
}

}  // namespace Framework
