/*
 * Turns lists of named text assets into complete releases and puts them on disk where the resource
 * tests expect them. Building goes in dependency order: the bundles are written and hashed first,
 * then the manifest that holds those hashes, then the version list that names every file. The
 * fixture clears the static state of the bundle, version and skin code around each test, writes a
 * release into its package or download directory, and drives routines frame by frame.
 */
#include "resources/release_support.h"

#include <fstream>
#include <stdexcept>

#include "boot/boot_background.h"
#include "boot/version_manager.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_index.h"
#include "platform/bundles/bundle_writer.h"
#include "platform/crypto/md5.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "resources/bundle_inventory.h"
#include "resources/res_manager.h"

namespace ResTest {
namespace {

// Adds nothing of its own; a routine needs a component on a game object to run on.
class RoutineRunner : public Platform::MonoBehaviour {};

std::string Md5Hex(const std::vector<uint8_t>& bytes) {
    const auto digest = Platform::Crypto::Md5::Hash(bytes);
    return Platform::Crypto::Md5::ToHex(digest);
}

std::vector<uint8_t> Prefix(uint32_t length) {
    return std::vector<uint8_t>(length, 0x5a);
}

// These classes keep their state in statics, which would carry over from one test to the next. The
// empty hooks detach a skin loader that a test installed.
void ResetAll() {
    Platform::Bundles::AssetBundles::Reset();
    Platform::Bundles::BundleIndex::ForgetLoaded();
    Framework::ResManager::Reset();
    Framework::BundleInventory::ResetPackage();
    Framework::VersionManager::Reset();
    Framework::BootBackground::SetSkinHooks({});
}

}  // namespace

// Compares names exactly and throws for an unknown one, so a misspelt name fails the test at once.
// The returned reference points into this release and must not outlive it.
const std::string& Release::FileOf(const std::string& bundleName) const {
    for (const auto& bundle : bundles) {
        if (bundle.name == bundleName) {
            return bundle.file;
        }
    }
    throw std::invalid_argument("no bundle " + bundleName);
}

Release BuildRelease(const std::vector<BundleContent>& contents) {
    Release release;
    // Positions are collected before any bundle is built, so a bundle may depend on a later one:
    // in the sample, boot_skin.u at 4 needs skin_art.u at 5.
    std::map<std::string, int> index;
    for (size_t i = 0; i < contents.size(); ++i) {
        index[contents[i].name] = static_cast<int>(i);
    }
    std::vector<Platform::Bundles::ManifestAsset> assets;
    for (size_t i = 0; i < contents.size(); ++i) {
        const BundleContent& content = contents[i];
        Platform::Bundles::BundleWriter writer(content.name);
        for (const auto& [path, text] : content.assets) {
            writer.Add(path, std::vector<uint8_t>(text.begin(), text.end()));
            // The index is the bundle's place in the release as well, because the bundles are
            // appended in the order of the contents.
            assets.push_back({path, static_cast<int>(i)});
        }
        const auto prefix = Prefix(content.prefix);
        std::vector<uint8_t> bytes = writer.Build(prefix);
        Platform::Bundles::ManifestBundle bundle;
        bundle.name = content.name;
        // The hash covers the finished file with its prefix, so changing an asset or the prefix
        // length gives another file name.
        bundle.hash = Md5Hex(bytes);
        bundle.file = bundle.hash + ".u";
        bundle.size = static_cast<int64_t>(bytes.size());
        for (const auto& dependency : content.dependencies) {
            // Throws when a dependency is not among the given contents.
            bundle.dependencies.push_back(index.at(dependency));
        }
        // The bytes are moved away here, so their hash and size have to be taken before this line.
        release.files[bundle.file] = std::move(bytes);
        release.bundles.push_back(std::move(bundle));
    }
    std::string error;
    const auto manifest = Platform::Bundles::Manifest::Create(release.bundles, assets, &error);
    // Inconsistent contents raise the manifest's own error instead of giving a release that fails
    // later in a test.
    if (!manifest) {
        throw std::runtime_error(error);
    }
    // The manifest travels as an asset in a bundle of its own. It can be built only now, because
    // its text contains the hash and file name of each bundle above.
    Platform::Bundles::BundleWriter writer("main");
    writer.AddText("Assets/Main.asset", manifest->ToJson());
    std::vector<uint8_t> manifestBytes = writer.Build();
    release.manifestHash = Md5Hex(manifestBytes);
    release.manifestFile = "main_" + release.manifestHash + ".json";
    release.manifestSize = static_cast<int64_t>(manifestBytes.size());
    release.files[release.manifestFile] = std::move(manifestBytes);
    // The manifest has to come first: a reader of the list takes the first entry as the manifest
    // and the rest as bundles.
    release.versionList = release.manifestFile + "|" + std::to_string(release.manifestSize) + "\n";
    for (const auto& bundle : release.bundles) {
        release.versionList += bundle.file + "|" + std::to_string(bundle.size) + "\n";
    }
    return release;
}

// The last number of each entry is the prefix length; boot_skin.u alone has one, which makes
// readers find the bundle behind 128 leading bytes.
std::vector<BundleContent> SampleBundles() {
    return {
        {"lua_core.u",
         {{"Assets/Lua/Common/Main.lua.bytes", "return { name = 'main' }"},
          {"Assets/Lua/Common/Tools/event.lua.bytes", "return {}"}},
         {},
         0},
        {"lua_engine.u", {{"Assets/Lua/Engine/Board.lua.bytes", "return 1"}}, {"lua_core.u"}, 0},
        {"lua_logic.u", {{"Assets/Lua/Logic/Lobby.lua.bytes", "return 2"}}, {"lua_core.u"}, 0},
        {"lua_ui.u", {{"Assets/Lua/UI/View.lua.bytes", "return 3"}}, {"lua_core.u"}, 0},
        {"boot_skin.u",
         {{"Assets/BootSkin/launch.prefab", R"({"name": "launch", "children": [{"name": "Title"}]})"}},
         {"skin_art.u"},
         128},
        {"skin_art.u", {{"Assets/AssetsPackage/ui/a.png", "png-bytes"}}, {}, 0},
    };
}

// Creates missing directories and replaces an existing file completely, so a shorter rewrite
// leaves no old tail.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The base constructor has already run, so the engine exists when the state is cleared. The
// destructor clears it again before the engine fixture is taken down.
ResManagerTest::ResManagerTest() {
    ResetAll();
}

ResManagerTest::~ResManagerTest() {
    ResetAll();
}

void ResManagerTest::InstallPackage(const Release& release) {
    for (const auto& [file, bytes] : release.files) {
        WriteBytes(PackageBundles() / file, bytes);
    }
    // The 100 in this name has to match the version written to res_version.txt below, which
    // decides which list is read.
    TestSupport::WriteFile(PackageBundles() / "versionlist_100.txt", release.versionList);
    TestSupport::WriteFile(dir / "package" / "res_version.txt", "100\n");
}

// Writes the bundle and manifest files alone, without a version list or version file.
void ResManagerTest::InstallDownloads(const Release& release) {
    for (const auto& [file, bytes] : release.files) {
        WriteBytes(Downloads() / file, bytes);
    }
}

// Returns false if the routine is still running after maxFrames frames, so a routine that hangs
// fails a test instead of blocking it. A routine that finishes at once uses no frame.
bool ResManagerTest::RunToEnd(Platform::Routine routine, int maxFrames) {
    Platform::GameObject* go = Platform::GameObject::Create("RoutineRunner");
    auto* runner = go->AddComponent<RoutineRunner>();
    const Platform::RoutineHandle handle = runner->RunRoutine(std::move(routine));
    for (int frame = 0; frame < maxFrames && handle.IsRunning(); ++frame) {
        Frame();
    }
    // Read before the runner is destroyed, so that removing its object can't make an unfinished
    // routine look finished.
    const bool ended = !handle.IsRunning();
    Platform::Object::Destroy(go);
    return ended;
}

}  // namespace ResTest
