/*
 * Builds the type record that lets scripts drive the update screen. Scripts get the shared handle
 * from the static property Instance; a method called on it ignores the handle, which holds no
 * data, and passes its arguments to the singleton found through Live. The helpers that need no
 * screen object are registered as static methods and go straight to the class.
 */
#include "update/ui_update_script_type.h"

#include <memory>
#include <string>

#include "platform/engine/ref.h"
#include "platform/engine/type_builder.h"

namespace Framework {
namespace {

using Handle = UIUpdateScriptHandle;

// Looked up on every call. A reference kept in a static or captured by a lambda below would dangle
// once a reboot releases the singleton.
UIUpdate& Live() {
    return UIUpdate::instance();
}

// One handle for the whole run, so that every read of Instance gives scripts the same object.
const std::shared_ptr<Handle>& TheHandle() {
    // Made at the first read of Instance. The static pointer keeps the handle alive even when
    // scripts have dropped theirs.
    static const std::shared_ptr<Handle> handle = std::make_shared<Handle>();
    return handle;
}

}  // namespace

const Platform::TypeInfo& DescribeType(std::type_identity<UIUpdateScriptHandle>) {
    // Built once, on the first call; later calls return the same object, so the reference stays
    // valid for the run. A public method of UIUpdate reaches scripts only through an entry here:
    // OnContactUsClick, for instance, has none.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Handle>("Framework.UIUpdate")
            .StaticProperty("Instance", [] { return TheHandle(); })
            .Method("Init", [](Handle&) { Live().Init(); })
            .Method("Dispose", [](Handle&) { Live().Dispose(); })
            .Method("GetRootTrans",
                    [](Handle&) { return Platform::Ref<Platform::GameObject>(Live().GetRootTrans()); })
            .Method("SetTotalABSize", [](Handle&, int size) { Live().SetTotalABSize(size); })
            .Method("CheckGameResource", [](Handle&, bool checking) { Live().CheckGameResource(checking); })
            .Method("SetGameAbnormalStatus",
                    [](Handle&, int status) { Live().SetGameAbnormalStatus(status); })
            .Method("SetLoadingPrefixText",
                    [](Handle&, const std::string& text) { Live().SetLoadingPrefixText(text); })
            .Method("UpdateTextProgress",
                    [](Handle&, float progress) { Live().UpdateTextProgress(progress); })
            .Method("SetLoadingDone", [](Handle&) { Live().SetLoadingDone(); })
            .Method("IsLoadingDone", [](Handle&) { return Live().IsLoadingDone(); })
            .Method("SetProgress", [](Handle&, float progress) { Live().SetProgress(progress); })
            .Method("ShowLoading", [](Handle&, bool show) { Live().ShowLoading(show); })
            .Method("BindProgress", [](Handle&) { Live().BindProgress(); })
            .Method("OnSecretLogOpenClick", [](Handle&) { Live().OnSecretLogOpenClick(); })
            .Method("SetTestMode", [](Handle&) { Live().SetTestMode(); })
            .Method("ShowContactUs", [](Handle&) { Live().ShowContactUs(); })
            .StaticMethod("UpdateLoginRecords",
                          [](const std::string& userId) { UIUpdate::UpdateLoginRecords(userId); })
            .StaticMethod("SetBackground",
                          [](const std::string& bundleName, const std::string& bundleFile) {
                              UIUpdate::SetBackground(bundleName, bundleFile);
                          })
            .StaticMethod("EnableDebugLog", [] { UIUpdate::EnableDebugLog(); })
            .Build();
    return type;
}

}  // namespace Framework
