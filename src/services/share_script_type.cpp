/*
 * Exposes the two share calls to scripts as a static class, with lambdas that pass the arguments
 * on in the same order. The description is built on the first request and reused afterwards.
 */
#include "services/share_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

// Selected by the tag's type alone. The returned reference stays valid for the rest of the run,
// since it refers to a function-local static.
const Platform::TypeInfo& DescribeType(std::type_identity<Share>) {
    using S = Share;
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<S>("Share")
            .StaticClass()
            .StaticMethod("ShareMessageToOtherApps",
                          [](const std::string& subject, const std::string& title, const std::string& text,
                             const std::string& url, const S::Callback& callback) {
                              S::ShareMessageToOtherApps(subject, title, text, url, callback);
                          })
            .StaticMethod("ShareImageToOtherApps",
                          [](const std::string& subject, const std::string& title, const std::string& text,
                             const std::optional<std::vector<uint8_t>>& texture, const std::string& url,
                             const S::Callback& callback) {
                              // The picture is optional here too, so a call without one reaches
                              // Share as an empty optional.
                              S::ShareImageToOtherApps(subject, title, text, texture, url, callback);
                          })
            .Build();
    return type;
}

}  // namespace Framework
