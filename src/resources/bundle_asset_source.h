// The bundles' pictures and fonts for the interface. Scene files and texts name them by their content path
// ("UI/Boot/background.png", "Fonts/DejaVuSans.ttf"): the asset "Assets/<name>" of the installed resources.
// Before the resource manager has started (the boot scene's update screen), the installed manifest is read
// on its own, recording nothing: the recorded release's when it still loads, else the package's. Once the
// manager runs, its requests serve. Named textures and sprites reach scene files through the engine's asset
// resolver; a name that is missing or does not decode is logged with the name and resolves to nothing.
// A sprite covers its whole picture; a text asset beside the picture, "<name>.sprite", may give its
// nine-slice border and pixels per unit: {"border": [left, bottom, right, top], "pixelsPerUnit": 100}.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/manifest.h"

namespace Platform {
class Object;
class TypeInfo;
}  // namespace Platform

namespace Framework {

class BundleAssetSource {
  public:
    BundleAssetSource() = delete;

    // Sets the engine's asset resolver for Engine.Texture2D and Engine.Sprite names.
    static void Install();
    // The asset's bytes, or nothing (with a log line naming it).
    static std::optional<std::vector<uint8_t>> Read(std::string_view name);
    // The same without a log line when it is missing.
    static std::optional<std::vector<uint8_t>> ReadIfPresent(std::string_view name);
    static std::string AssetPath(std::string_view name);
    // Forgets the manifest read on its own (a new engine run, tests).
    static void Reset();

  private:
    static std::shared_ptr<Platform::Object> Resolve(const Platform::TypeInfo& type, std::string_view name);
    static std::shared_ptr<Platform::Object> MakeSprite(std::string_view name);
    static std::optional<std::vector<uint8_t>> ReadRunning(const std::string& path);
    static std::optional<std::vector<uint8_t>> ReadBeforeStart(const std::string& path);
    static const Platform::Bundles::Manifest* InstalledManifest();

    static inline std::shared_ptr<const Platform::Bundles::Manifest> manifest_;
    static inline bool looked_ = false;
};

}  // namespace Framework
