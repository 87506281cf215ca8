// The boot screen's background: the default picture, or a skin that the game logic downloaded in a
// bundle and named in the stored settings. Skin loading goes through hooks into the asset-bundle package
// (filled in by the resource manager); with no hooks installed no bundle is ever found and the default
// background stays. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_template.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/type_info.h"

namespace Framework {

// One bundle file opened for a skin.
class ISkinBundle {
  public:
    virtual ~ISkinBundle() = default;
    // The named object template in the bundle, or nothing.
    virtual std::optional<Platform::ObjectTemplate> LoadTemplate(const std::string& name) = 0;
    // With true, the objects loaded from the bundle go with it; with false, copies already made stay.
    virtual void Unload(bool unloadAllLoadedObjects) = 0;
};

// What skin loading needs from the resource manager and the asset-bundle package.
struct BootSkinHooks {
    // The local files of a bundle and of all it depends on (requested bundle first) with the offset at
    // which each file's bundle data starts; false when the manifest cannot give them.
    std::function<bool(const std::string& bundleName, std::vector<std::string>& paths,
                       std::vector<uint64_t>& offsets)>
        tryGetBundleLocalPaths;
    // The offset at which the package finds the named bundle's data in a file; 0 when not set.
    std::function<uint64_t(const std::string& path, const std::string& bundleName)> dataOffset;
    // Loads a bundle from a file at an offset, across frames; leaves the bundle, or null, in `result`.
    std::function<Platform::Routine(std::string path, uint64_t offset, std::shared_ptr<ISkinBundle>* result)>
        loadFromFileAsync;
};

class BootBackground : public Platform::MonoBehaviour {
  public:
    static constexpr const char* NameKey = "launch_ui_bundle_name";
    static constexpr const char* FileKey = "launch_ui_bundle_file";
    static constexpr const char* LaunchTemplateName = "launch.prefab";

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    // The live component, or null.
    static BootBackground* Instance() { return s_instance; }

    static void SetSkinHooks(BootSkinHooks hooks);
    static const BootSkinHooks& SkinHooks();

    // Serialized: the default background, and the container a skin is put into.
    Platform::Ref<Platform::GameObject> normalObj;
    Platform::Ref<Platform::GameObject> activityObj;

    // Shows the skin of that bundle, once loaded; an empty name does nothing. A failed load keeps the
    // background shown before.
    void Apply(const std::string& bundleName, const std::string& bundleFile);
    // Removes the shown skin and returns to the default background.
    void Unload();
    // The skin shown now, or null.
    Platform::GameObject* Launch() const { return _launch.Get(); }

    void Awake() override;
    void OnDestroy() override;

  private:
    Platform::Routine LoadSkin(std::string bundleName, std::string bundleFile);
    static std::optional<std::string> FallbackBundlePath(const std::string& bundleFile);
    bool ShowSkin(const Platform::ObjectTemplate& launchTemplate);

    static inline BootBackground* s_instance = nullptr;
    Platform::Ref<Platform::GameObject> _launch;
};

}  // namespace Framework
