/*
 * Opens the native share sheet with whichever of text, link and picture are present. Both public
 * methods end in Show, which also routes the outcome back: the sheet's result is queued for the
 * main thread, turned into a name and passed to a guarded callback.
 */
#include "services/share.h"

#include <utility>

#include "platform/sdk/native_share.h"
#include "services/service_callback.h"

namespace Framework {
namespace {

// Empty parts are left off the sheet, and an empty picture counts as none. The sheet is shown
// last, once its contents and callback are in place.
void Show(const std::string& text, const std::string& url, const std::optional<std::vector<uint8_t>>& picture,
          Share::Callback callback) {
    Platform::NativeShare sheet;
    if (!text.empty()) {
        sheet.AddText(text);
    }
    if (!url.empty()) {
        sheet.AddUrl(url);
    }
    if (picture && !picture->empty()) {
        sheet.AddFile(*picture, "share.jpg", "image/jpeg");
    }
    if (callback) {
        // Built now rather than when the result arrives, so it remembers the script generation
        // that asked; after a reboot the answer is dropped.
        const ServiceCallback<const std::string&, const std::string&> done(std::move(callback),
                                                                           "Share callback");
        sheet.SetCallback([done](Platform::ShareResultCode result, const std::string& error) {
            // Captures copies, because the error reference may be gone by the time the queued
            // delivery runs.
            OnMainThread([done, result, error] { done(Share::ResultName(static_cast<int>(result)), error); });
        });
    }
    sheet.Show();
}

}  // namespace

// Codes outside 1 and 2 fall to the default: 2 gives "Shared", 0 and 7 both give "Unknown".
std::string Share::ResultName(int code) {
    switch (code) {
        case 1:
            return "NotShared";
        case 2:
            return "Shared";
        default:
            return "Unknown";
    }
}

void Share::ShareMessageToOtherApps(const std::string& /*SubjectTxt*/, const std::string& /*Title*/,
                                    const std::string& Text, const std::string& Url, Callback callback) {
    Show(Text, Url, std::nullopt, std::move(callback));
}

void Share::ShareImageToOtherApps(const std::string& /*SubjectTxt*/, const std::string& /*Title*/,
                                  const std::string& Text, const std::optional<std::vector<uint8_t>>& texture,
                                  const std::string& Url, Callback callback) {
    Show(Text, Url, texture, std::move(callback));
}

}  // namespace Framework
