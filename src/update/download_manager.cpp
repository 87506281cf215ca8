/*
 * Resolves asset paths to bundles and downloads those that are not yet available locally.
 * DownloadImpl looks up the paths, widens the result with dependencies and theme bundles, skips
 * what IsBundleReady accepts, and puts the rest into one batch whose request a routine then polls
 * to its end. Setup must have stored the base URL before a download is asked for, because each
 * item's address is built from it. The remaining queries use the same bundle lookup or test files
 * on disk without starting a transfer.
 */
#include "update/download_manager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "boot/define.h"
#include "boot/my_game_manager.h"
#include "platform/bundles/bundle_index.h"
#include "platform/bundles/bundle_names.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/routine.h"
#include "resources/res_bundle_handler.h"
#include "resources/res_manager.h"

namespace Framework {
namespace {

namespace fs = std::filesystem;
using Platform::Bundles::BundleRef;
using Platform::Bundles::ManifestBundle;

// Looks up the current engine on each call instead of keeping a reference to its clock, so a batch
// that holds this view reads the clock of whichever engine is current.
class EngineClockView final : public Platform::IClock {
  public:
    double MonotonicSeconds() const override {
        return Platform::Engine::Current().Clock().MonotonicSeconds();
    }
    int64_t UtcMilliseconds() const override { return Platform::Engine::Current().Clock().UtcMilliseconds(); }
};

// True for empty text as well, which lets a theme name without a number match in
// MatchLuaThemeBundle.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Polls the request each frame until it is done, holding it: a script that lets go of its handle (and the
// collector that then frees it) must not cancel a download; only Dispose does. The first poll is in the next
// frame, so that even a request with nothing to fetch finishes after its maker could subscribe.
Platform::Routine PollUntilDone(std::shared_ptr<ResDownloadRequest> request) {
    do {
        co_await Platform::NextFrame{};
        request->Poll();
    } while (!request->isDone());
}

}  // namespace

void DownloadManager::Setup(const std::string& cdnRoot) {
    std::string base = cdnRoot;
    // Trailing slashes are stripped because DownloadImpl adds its own: a root ending in "cdn//" is
    // stored ending in "cdn", and an item becomes "cdn/" plus the file name.
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    if (cdnRoot.empty()) {
        Platform::Debug::LogError("DownloadManager: cdnRoot empty, lazy download disabled");
        return;
    }
    downloadUrl_ = base;
}

void DownloadManager::Reset() {
    downloadUrl_.clear();
}

std::shared_ptr<ResDownloadRequest> DownloadManager::DownloadBundleAsync(const std::string& assetPath) {
    return DownloadImpl({assetPath});
}

std::shared_ptr<ResDownloadRequest> DownloadManager::DownloadBundlesAsync(
    const std::vector<std::string>& assetPaths) {
    return DownloadImpl(assetPaths);
}

void DownloadManager::CollectWithDependencies(const BundleRef& bundle, std::vector<BundleRef>& out,
                                              std::set<const ManifestBundle*>& seen) {
    // Marking the bundle as seen before descending ends the recursion on circular dependencies. An
    // empty reference is ignored, so callers may pass a failed lookup straight in.
    if (!bundle || !seen.insert(bundle.bundle).second) {
        return;
    }
    out.push_back(bundle);
    for (const ManifestBundle* dependency : bundle.manifest->DependenciesOf(*bundle.bundle)) {
        CollectWithDependencies({bundle.manifest, dependency}, out, seen);
    }
}

std::optional<std::string> DownloadManager::MatchLuaThemeBundle(const std::string& bundleName) {
    constexpr std::string_view ending = Platform::Bundles::BundleNames::BUNDLE_ENDING;
    for (const std::string_view prefix :
         {std::string_view("games_game"), std::string_view("gameentrance_game")}) {
        const std::string_view name(bundleName);
        // The length test keeps prefix and ending from overlapping and the subtraction below from
        // wrapping around. "games_game12.u" leaves "12" and gives "luatheme_12.u"; "games_game.u"
        // leaves nothing and gives "luatheme_.u"; "games_gameA.u" matches neither prefix with
        // digits and gives no name.
        if (name.size() < prefix.size() + ending.size() || !name.starts_with(prefix) ||
            !name.ends_with(ending)) {
            continue;
        }
        const std::string_view digits =
            name.substr(prefix.size(), name.size() - prefix.size() - ending.size());
        if (AllDigits(digits)) {
            return "luatheme_" + std::string(digits) + std::string(ending);
        }
    }
    return std::nullopt;
}

std::shared_ptr<ResDownloadRequest> DownloadManager::DownloadImpl(
    const std::vector<std::string>& assetPaths) {
    // All paths are resolved before anything is collected, so one unknown path rejects the whole
    // call and no partial batch is made.
    std::vector<BundleRef> found;
    for (const std::string& path : assetPaths) {
        BundleRef bundle = ResManager::TryGetBundle(path);
        if (!bundle) {
            Platform::Debug::LogError("DownloadManager: bundle not found for " + path);
            return nullptr;
        }
        found.push_back(std::move(bundle));
    }
    std::vector<BundleRef> collected;
    std::set<const ManifestBundle*> seen;
    for (const BundleRef& bundle : found) {
        CollectWithDependencies(bundle, collected, seen);
    }
    // The count is fixed before themes are appended, so the bundles added by this loop are not
    // themselves searched for themes. Indexing is needed because appending can reallocate the
    // vector and invalidate iterators.
    const size_t direct = collected.size();
    for (size_t i = 0; i < direct; ++i) {
        if (const std::optional<std::string> theme = MatchLuaThemeBundle(collected[i].bundle->name)) {
            CollectWithDependencies(ResManager::TryGetBundleByName(*theme), collected, seen);
        }
    }

    Platform::Bundles::DownloadOptions options;
    options.maxParallel = MAX_PARALLEL;
    options.maxRetries = MAX_RETRIES;
    options.clock = std::make_shared<EngineClockView>();
    options.index = Platform::Bundles::BundleIndex::For(Define::BundlesPath());
    auto batch = std::make_unique<Platform::Bundles::DownloadBatch>(Define::BundlesPath(), options);
    for (const BundleRef& bundle : collected) {
        // Each bundle needs a fresh set: IsBundleReady answers true for one already visited, so a
        // shared set would make a missing dependency look ready when its own turn came, and it
        // would be left out of the batch.
        std::set<const ManifestBundle*> visited;
        if (IsBundleReady(bundle, visited)) {
            continue;
        }
        // A refused item (a name that is no plain file name) is logged by the batch and left out.
        batch->AddContent({.url = downloadUrl_ + "/" + bundle.bundle->file,
                           .fileName = bundle.bundle->file,
                           .expectedHash = bundle.bundle->hash,
                           .expectedSize = bundle.bundle->size});
    }
    // Sent even when every bundle was ready and the batch is empty, so the caller gets a request
    // that completes in the usual way rather than a null one, which stands for a failed lookup.
    batch->Send();
    auto request = std::make_shared<ResDownloadRequest>(std::move(batch));
    Core::MyGameManager::RunRoutine(PollUntilDone(request));
    return request;
}

bool DownloadManager::IsBundleReady(const BundleRef& bundle, std::set<const ManifestBundle*>& visited) {
    // A repeated bundle counts as ready here because its first visit decides: if that one fails,
    // false travels up through every caller. This also ends circular dependencies.
    if (!visited.insert(bundle.bundle).second) {
        return true;
    }
    std::string path;
    // The manifest's size is passed along with the file name; the path that comes back is not
    // needed, just whether there is one.
    if (!ResBundleHandler::TryGetLocalPath(bundle.bundle->file, path, bundle.bundle->size)) {
        return false;
    }
    for (const ManifestBundle* dependency : bundle.manifest->DependenciesOf(*bundle.bundle)) {
        if (!IsBundleReady({bundle.manifest, dependency}, visited)) {
            return false;
        }
    }
    return true;
}

bool DownloadManager::IsBundleReady(const std::string& assetPath) {
    const BundleRef bundle = ResManager::TryGetBundle(assetPath);
    if (!bundle) {
        return false;
    }
    std::set<const ManifestBundle*> visited;
    return IsBundleReady(bundle, visited);
}

uint64_t DownloadManager::GetBundleSize(const std::string& assetPath) {
    const BundleRef bundle = ResManager::TryGetBundle(assetPath);
    // An unknown path and a negative manifest size both give 0; without the clamp, -1 would turn
    // into a huge unsigned number.
    return bundle ? static_cast<uint64_t>(std::max<int64_t>(bundle.bundle->size, 0)) : 0;
}

bool DownloadManager::IsBundleInPackage(const std::string& assetPath) {
    const BundleRef bundle = ResManager::TryGetBundle(assetPath);
    return bundle && ResBundleHandler::IsInPackage(bundle.bundle->file);
}

std::string DownloadManager::GetPersistentFilePath(const std::string& name) {
    if (name.empty()) {
        return Define::BundlesPath();
    }
    return (fs::path(Define::BundlesPath()) / name).string();
}

bool DownloadManager::CheckFileExist(const std::string& name) {
    std::error_code error;
    // Looks under the persistent data path, whereas CheckPersistentFileExist looks in the bundle
    // directory. The error_code overload makes a file system error read as false instead of
    // throwing.
    return fs::exists(fs::path(Platform::Application::PersistentDataPath()) / name, error);
}

bool DownloadManager::CheckPersistentFileExist(const std::string& name) {
    std::error_code error;
    return fs::exists(GetPersistentFilePath(name), error);
}

}  // namespace Framework
