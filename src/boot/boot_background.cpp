/*
 * Loads a skin from bundle files and swaps it for the default background. Apply, called by Awake
 * or from outside, starts LoadSkin as a routine, which gets the files from the hooks or from one
 * checked file name, opens them in order and passes the template to ShowSkin. During a load only
 * ShowSkin changes what is displayed, so a load that ends earlier leaves the screen as it was. The
 * hooks are shared by all instances and must be installed before a load begins for that load to
 * use them.
 */
#include "boot/boot_background.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "boot/define.h"
#include "platform/engine/debug.h"
#include "platform/engine/resources.h"
#include "platform/engine/type_builder.h"
#include "platform/settings/player_prefs.h"
#include "util/logger.h"

namespace Framework {
namespace {

// Being local to the function, the hooks are constructed on first use, so they can be installed
// before main without depending on initialization order.
BootSkinHooks& Hooks() {
    static BootSkinHooks hooks;
    return hooks;
}

// The bundles a skin load opened so far. Whatever way the load ends (a failure, or the routine stopped
// with its component), bundles not handed over are unloaded with their objects.
class OpenedBundles {
  public:
    OpenedBundles() = default;
    // A copy would unload the same bundles a second time from its own destructor.
    OpenedBundles(const OpenedBundles&) = delete;
    OpenedBundles& operator=(const OpenedBundles&) = delete;
    // After a successful load the list has already been emptied by UnloadAll(false), so this does
    // nothing and the shown skin keeps its objects.
    ~OpenedBundles() { UnloadAll(true); }

    void Add(std::shared_ptr<ISkinBundle> bundle) { bundles_.push_back(std::move(bundle)); }
    // Needs at least one added bundle. LoadSkin meets this because its path list is not empty and
    // each pass of its loop either adds a bundle or leaves the routine.
    ISkinBundle& First() { return *bundles_.front(); }
    void UnloadAll(bool unloadAllLoadedObjects) {
        for (const auto& bundle : bundles_) {
            bundle->Unload(unloadAllLoadedObjects);
        }
        bundles_.clear();
    }

  private:
    std::vector<std::shared_ptr<ISkinBundle>> bundles_;
};

}  // namespace

const Platform::TypeInfo& BootBackground::StaticType() {
    static const Platform::TypeInfo type = Platform::TypeBuilder<BootBackground>("Framework.BootBackground")
                                               .Base<Platform::MonoBehaviour>()
                                               .Creatable()
                                               .Field("normalObj", &BootBackground::normalObj)
                                               .Field("activityObj", &BootBackground::activityObj)
                                               .Build();
    return type;
}

const Platform::TypeInfo& BootBackground::GetTypeInfo() const {
    return StaticType();
}

void BootBackground::SetSkinHooks(BootSkinHooks hooks) {
    Hooks() = std::move(hooks);
}

const BootSkinHooks& BootBackground::SkinHooks() {
    return Hooks();
}

void BootBackground::Awake() {
    // If several components wake, the last one becomes the instance.
    s_instance = this;
    Platform::PlayerPrefs::DeleteKey("launch_ui_bundle");
    Platform::PlayerPrefs::DeleteKey("launch_ui_bundle_offset");
    Apply(Platform::PlayerPrefs::GetString(NameKey, ""), Platform::PlayerPrefs::GetString(FileKey, ""));
}

void BootBackground::OnDestroy() {
    // An older component destroyed after a newer one woke must not clear the newer one's
    // registration.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void BootBackground::Apply(const std::string& bundleName, const std::string& bundleFile) {
    if (bundleName.empty()) {
        return;
    }
    RunRoutine(LoadSkin(bundleName, bundleFile));
}

void BootBackground::Unload() {
    Platform::GameObject* launch = _launch.Get();
    // With no skin shown, the two background objects keep whatever active state they have.
    if (launch == nullptr) {
        return;
    }
    Platform::Object::Destroy(launch);
    _launch.Reset();
    if (Platform::GameObject* normal = normalObj.Get()) {
        normal->SetActive(true);
    }
    if (Platform::GameObject* activity = activityObj.Get()) {
        activity->SetActive(false);
    }
}

// The file name comes from the stored settings, which the downloaded game logic writes: it must name a
// file directly inside the download directory and nothing outside it.
std::optional<std::string> BootBackground::FallbackBundlePath(const std::string& bundleFile) {
    if (bundleFile.empty()) {
        return std::nullopt;
    }
    if (!Platform::Resources::IsPlainName(bundleFile)) {
        Platform::Debug::LogWarning("BootBackground: ignoring bundle file that is not a plain file name");
        return std::nullopt;
    }
    const std::string path = Define::BundlesPath() + "/" + bundleFile;
    std::error_code error;
    // The error_code overload reports a file system failure as false instead of throwing, so a
    // missing file, a directory and an unreadable path all end in "no path".
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path;
}

// The strings are taken by value so that they live in the coroutine's frame; references could
// dangle once the caller has returned and the load is still waiting.
Platform::Routine BootBackground::LoadSkin(std::string bundleName, std::string bundleFile) {
    // A copy, because SetSkinHooks may replace the shared set while this routine is suspended.
    const BootSkinHooks hooks = Hooks();
    std::vector<std::string> paths;
    std::vector<uint64_t> offsets;
    const bool known =
        hooks.tryGetBundleLocalPaths && hooks.tryGetBundleLocalPaths(bundleName, paths, offsets);
    // A hook that succeeds with an empty list is treated like a failed one. The fallback assigns
    // both lists anew, so anything a failed hook left in them is dropped.
    if (!known || paths.empty()) {
        const std::optional<std::string> path = FallbackBundlePath(bundleFile);
        if (!path) {
            co_return;
        }
        paths = {*path};
        offsets = {hooks.dataOffset ? hooks.dataOffset(*path, bundleName) : 0};
    }
    // Gives each path an offset, so the indexing below stays in range: three paths with the single
    // offset 128 get 128, 0, 0.
    offsets.resize(paths.size(), 0);
    Logger::Log("BootBackground: {0} -> {1} bundles", bundleName, paths.size());

    OpenedBundles opened;
    for (size_t i = 0; i < paths.size(); ++i) {
        std::shared_ptr<ISkinBundle> bundle;
        // Without a load hook the bundle stays null and takes the same exit as a failed load.
        if (hooks.loadFromFileAsync) {
            Platform::Routine load = hooks.loadFromFileAsync(paths[i], offsets[i], &bundle);
            co_await load;  // a named routine: see the note in routine.h
        }
        if (!bundle) {
            Platform::Debug::LogWarning("BootBackground: load failed - " + paths[i]);
            // Leaving here destroys `opened`, which unloads the bundles opened in earlier passes.
            co_return;
        }
        opened.Add(std::move(bundle));
    }
    // The requested bundle comes first in the list; its dependencies stay open while the template
    // is loaded and instantiated.
    const std::optional<Platform::ObjectTemplate> launchTemplate =
        opened.First().LoadTemplate(LaunchTemplateName);
    if (!launchTemplate) {
        Platform::Debug::LogWarning("BootBackground: launch.prefab not found - " + bundleName);
        co_return;
    }
    // On success the bundles are released but the objects the skin uses remain. On failure the
    // destructor of `opened` unloads both.
    if (ShowSkin(*launchTemplate)) {
        opened.UnloadAll(false);
    }
}

bool BootBackground::ShowSkin(const Platform::ObjectTemplate& launchTemplate) {
    Platform::GameObject* activity = activityObj.Get();
    if (activity == nullptr) {
        Logger::LogError("BootBackground: activityObj is not set; the skin cannot be shown");
        return false;
    }
    // The new skin is made before the old one goes, so a template that cannot be built keeps it.
    Platform::GameObject* skin = Platform::Instantiate(launchTemplate, activity);
    if (skin == nullptr) {
        return false;
    }
    if (Platform::GameObject* previous = _launch.Get()) {
        Platform::Object::Destroy(previous);
    }
    _launch.Reset(skin);
    if (Platform::GameObject* normal = normalObj.Get()) {
        normal->SetActive(false);
    }
    activity->SetActive(true);
    return true;
}

}  // namespace Framework
