#include "update/states/show_update_error.h"

#include <memory>

#include "platform/engine/ref.h"
#include "update/ui_update_tips.h"
#include "update/update_language.h"
#include "update/update_machine.h"

namespace Framework {

Platform::Routine ShowUpdateError::Run() {
    // Shared with the button, which may outlive this state when a new run replaces it.
    auto clicked = std::make_shared<bool>(false);
    const Platform::Ref<Platform::GameObject> dialog = UIUpdateTips::Show(
        UpdateLanguage::Get("update_error_title"), UpdateLanguage::Get(Context().ErrorReasonKey),
        UpdateLanguage::Get("update_error_retry"), [clicked] { *clicked = true; });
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
