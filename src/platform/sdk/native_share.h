// Headless client of the native share sheet: a text, a link and files (a JPEG picture) shown to the
// player, and the outcome when the sheet closes. The pictures are kept as "<data>/shared/share_<n>.jpg";
// the outcome is the setting "share_result" ("Shared", the default, "NotShared" or "Unknown"), with the
// error text of the setting "share_error" when one is set.
//
// Threading: build and show on the main thread; the completion runs on the client's worker thread, once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

enum class ShareResultCode : int { Unknown = 0, NotShared = 1, Shared = 2 };

class NativeShare {
  public:
    using Completion = std::function<void(ShareResultCode result, const std::string& error)>;

    NativeShare& AddText(std::string text);
    NativeShare& AddUrl(std::string url);
    NativeShare& AddFile(std::vector<uint8_t> bytes, std::string fileName, std::string mime);
    NativeShare& SetCallback(Completion callback);
    void Show();

    static void WaitForWork();

  private:
    struct File {
        std::vector<uint8_t> bytes;
        std::string fileName;
        std::string mime;
    };
    std::vector<std::string> texts_;
    std::vector<std::string> urls_;
    std::vector<File> files_;
    Completion callback_;
};

}  // namespace Platform
