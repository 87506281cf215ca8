// The phone's share sheet for the scripts: a text, a link and optionally a picture, with the outcome
// ("Unknown", "NotShared", "Shared") and an error text ("" without one) handed to the scripts' callback on
// the main thread. The picture crosses as the bytes of a JPEG image (nil for none): a missing picture
// shares without one. The subject and title are accepted and not used. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Framework {

class Share {
  public:
    using Callback = std::function<void(const std::string&, const std::string&)>;

    static void ShareMessageToOtherApps(const std::string& SubjectTxt, const std::string& Title,
                                        const std::string& Text, const std::string& Url, Callback callback);
    static void ShareImageToOtherApps(const std::string& SubjectTxt, const std::string& Title,
                                      const std::string& Text,
                                      const std::optional<std::vector<uint8_t>>& texture,
                                      const std::string& Url, Callback callback);
    // 0 "Unknown", 1 "NotShared", 2 "Shared".
    static std::string ResultName(int code);
};

}  // namespace Framework
