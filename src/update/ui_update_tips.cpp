/*
 * Fills and shows a dialog that already exists in the scene, and passes its button click to the
 * caller's function. Show first records the message and puts it on the log and the status line,
 * then looks up the dialog, sets its texts and connects the button. The dialog object is reused,
 * so each Show that reaches the button replaces the previous click handler, and the caller closes
 * the dialog with Hide.
 */
#include "update/ui_update_tips.h"

#include <utility>

#include "platform/engine/debug.h"
#include "platform/ui/button.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "update/ui_update.h"
#include "util/logger.h"

namespace Framework {

Platform::GameObject* UIUpdateTips::Show(const std::string& title, const std::string& desc,
                                         const std::string& okText, std::function<void()> onOk) {
    // Recorded before any lookup, so the message is kept even when the dialog cannot be shown.
    lastShown_ = title + ": " + desc;
    Platform::Debug::LogWarning("UIUpdateTips: " + lastShown_);
    if (UIUpdate::HasInstance()) {
        UIUpdate::instance().ShowMessage(lastShown_);
    }
    Platform::GameObject* launch = Platform::GameObject::Find(launchPath);
    if (launch == nullptr) {
        Logger::LogError("UIUpdateTips: 找不到 UIRoot/Layers/BootLayer/UILaunch");
        return nullptr;
    }
    Platform::GameObject* dialog = launch->FindChild(tipsName);
    if (dialog == nullptr) {
        Logger::LogError("UIUpdateTips: UILaunch 下缺 UIUpdateTips 子树（跑 UIPipeline/工具/并入菜单生成）");
        return nullptr;
    }
    dialog->SetActive(true);
    SetText(dialog->FindChild("panel/txt_title"), title);
    SetText(dialog->FindChild("panel/txt_tips"), desc);
    Platform::GameObject* ok = dialog->FindChild("panel/btns/btn_ok");
    if (ok != nullptr) {
        SetText(ok->FindChild("txt_btn"), okText);
    }
    if (Platform::GameObject* cancel = dialog->FindChild("panel/btns/btn_cancel")) {
        cancel->SetActive(false);
    }
    // The dialog is already visible at this point, so the caller gets it back and can still hide
    // it, though no handler was connected.
    if (ok == nullptr) {
        Logger::LogError("UIUpdateTips: 件缺 panel/btns/btn_ok");
        return dialog;
    }
    auto* button = ok->GetComponent<Platform::UI::Button>();
    if (button == nullptr) {
        Logger::LogError("UIUpdateTips: panel/btns/btn_ok has no button component");
        return dialog;
    }
    // Without this, the functions of earlier dialogs would run on the same click.
    button->OnClick().Clear();
    // The button now owns the function until a later Show clears it, even after Hide, so whatever
    // it captures must live that long.
    button->OnClick().Add([onOk = std::move(onOk)] {
        if (onOk) {
            onOk();
        }
    });
    return dialog;
}

// Accepts null, so the result of a failed Show can be passed on unchecked.
void UIUpdateTips::Hide(Platform::GameObject* dialog) {
    if (dialog != nullptr) {
        dialog->SetActive(false);
    }
}

void UIUpdateTips::SetText(Platform::GameObject* element, const std::string& text) {
    // Lets callers pass a FindChild result directly; a missing child just keeps its text unset.
    if (element == nullptr) {
        return;
    }
    if (auto* plain = element->GetComponent<Platform::UI::Text>()) {
        plain->SetText(text);
        return;
    }
    if (auto* rich = element->GetComponent<Platform::UI::RichText>()) {
        rich->SetText(text);
    }
}

}  // namespace Framework
