// Stands the content folders of a development run in for the installed release: a manifest that lists
// every content file as an asset, one bundle per top-level folder ("Lua.u", "BootSkin.u"; files at the
// top of a folder in "content.u"), and a bundle handler that packs a requested bundle in memory from the
// files as they are at that moment. Installed into the resource manager at every game start of such a
// run, so a reboot sees the files as they are then. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/bundles/manifest.h"
#include "util/content_folders.h"

namespace Framework {

class ContentAssets {
  public:
    ContentAssets() = delete;

    static constexpr std::string_view TOP_BUNDLE = "content.u";

    // The bundle that holds the content file at `relative` ("Lua/Common/Main.lua" -> "Lua.u").
    static std::string BundleNameFor(std::string_view relative);
    // Null, with the reason, when the files cannot make a manifest (a name no bundle may carry).
    static std::shared_ptr<const Platform::Bundles::Manifest> BuildManifest(const ContentFolders& folders,
                                                                            std::string& error);
    // The manifest of the folders into the resource manager and the handler into the asset-bundle package;
    // false, with one error line, when there is no manifest to install.
    static bool Install(std::shared_ptr<const ContentFolders> folders);
};

}  // namespace Framework
