/*
 * Holds the process-wide registry of bundle and asset requests and decides how they are found,
 * shared and dropped. An asset request looks its path up in the versions, takes a counted
 * reference on each bundle it needs and is then shared by later callers with the same key.
 * Creating a bundle request also creates or links those of its dependencies. A sweep drops the
 * bundles that no counted or resident request reaches. Unless a factory supplies a handler, the
 * download directory is tried before the package.
 */
#include "platform/bundles/asset_bundles.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>
#include <unordered_set>

#include "platform/bundles/bundle_names.h"
#include "platform/bundles/bundle_offset_finder.h"
#include "platform/bundles/local_bundle_handler.h"
#include "platform/engine/application.h"

namespace Platform::Bundles {
namespace {

using AssetKey = std::tuple<std::string, AssetKind, bool>;

// The maps hold strong references, so a request lives at least until it is erased from them.
// Bundles are keyed by name, and std::less<> lets that map be searched with a string_view without
// building a string.
struct PackageState {
    // Never null: SetVersions also replaces a null registry by an empty one.
    std::shared_ptr<VersionsRegistry> versions = VersionsRegistry::CreateEmpty();
    std::map<std::string, std::shared_ptr<BundleRequest>, std::less<>> bundles;
    std::map<AssetKey, std::shared_ptr<AssetRequest>> assets;
    AssetBundles::BundleHandlerFactory factory;
    std::string downloadDirectory;
    std::string packageDirectory;
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other source files.
PackageState& State() {
    static PackageState state;
    return state;
}

// What the package does with a bundle that is on neither side of the device. The download batches will
// fetch it from the download URL here; until they exist the request fails with a clear reason.
class UnavailableBundleHandler final : public BundleHandler {
  public:
    void Start(BundleRequest& request) override {
        request.Deliver(nullptr, "the file " + request.File() +
                                     " is neither in the download directory nor in the app package");
    }
};

// No path is built from a name that IsPlainFileName rejects; the default handler choice then
// treats the file as absent.
std::optional<std::string> JoinPlain(const std::string& directory, std::string_view fileName) {
    if (!BundleNames::IsPlainFileName(fileName)) {
        return std::nullopt;
    }
    return directory + "/" + std::string(fileName);
}

// An expected size of zero or less accepts any regular file: a 10-byte file passes for 0 and fails
// for 20. A file whose size cannot be read fails too.
bool IsFileOfSize(const std::string& path, int64_t expected) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, error);
    return !error && (expected <= 0 || size == static_cast<uintmax_t>(expected));
}

}  // namespace

const std::shared_ptr<VersionsRegistry>& AssetBundles::Versions() {
    return State().versions;
}

void AssetBundles::SetVersions(std::shared_ptr<VersionsRegistry> versions) {
    State().versions = versions ? std::move(versions) : VersionsRegistry::CreateEmpty();
}

// Uses the same key as the asynchronous form, so both share one request and Wait acts on a load
// that may already be under way.
std::shared_ptr<AssetRequest> AssetBundles::LoadAsset(std::string_view path, AssetKind kind) {
    std::shared_ptr<AssetRequest> request = RequestAsset(path, kind, false);
    if (request) {
        request->Wait();
    }
    return request;
}

std::shared_ptr<AssetRequest> AssetBundles::LoadAssetAsync(std::string_view path, AssetKind kind) {
    return RequestAsset(path, kind, false);
}

std::shared_ptr<AssetRequest> AssetBundles::LoadAllAssetsAsync(std::string_view path, AssetKind kind) {
    return RequestAsset(path, kind, true);
}

std::shared_ptr<AssetRequest> AssetBundles::RequestAsset(std::string_view path, AssetKind kind, bool all) {
    PackageState& state = State();
    // The kind and the flag are part of the key: one path asked for as a single asset and as a
    // whole directory gives two requests.
    AssetKey key{std::string(path), kind, all};
    if (const auto it = state.assets.find(key); it != state.assets.end()) {
        // A repeated call adds a reference here, whereas a newly made request is returned without
        // a Retain call.
        it->second->Retain();
        return it->second;
    }
    std::vector<AssetRef> refs;
    // An exact asset wins even when everything below the path was asked for; the directory search
    // is only the fallback.
    if (AssetRef exact = state.versions->FindAsset(path)) {
        refs.push_back(std::move(exact));
    } else if (all) {
        refs = state.versions->FindAssetsUnder(path);
    }
    // Returning before a bundle is retained or the key is stored leaves no trace, so a later call
    // searches the versions again.
    if (refs.empty()) {
        return nullptr;
    }
    std::vector<std::shared_ptr<BundleRequest>> bundles;
    // Several assets can lie in one bundle, which is retained once per asset request: three assets
    // spread over two bundles give two bundle requests.
    std::unordered_set<std::string_view> seen;
    for (const AssetRef& ref : refs) {
        const BundleRef bundle = ref.Bundle();
        if (seen.insert(bundle.bundle->name).second) {
            bundles.push_back(LoadBundleAsync(bundle));
        }
    }
    auto request = std::make_shared<AssetRequest>(AssetRequest::Key{}, std::get<0>(key), kind, all,
                                                  std::move(refs), std::move(bundles));
    // The key is moved only now because the constructor call above still reads the path from it.
    state.assets.emplace(std::move(key), request);
    return request;
}

bool AssetBundles::ContainsAsset(std::string_view path) {
    return State().versions->ContainsAsset(path);
}

std::vector<std::shared_ptr<AssetRequest>> AssetBundles::LoadedAssetRequests() {
    std::vector<std::shared_ptr<AssetRequest>> requests;
    for (const auto& [key, request] : State().assets) {
        requests.push_back(request);
    }
    return requests;
}

// Adds one reference for the caller. Only this bundle is counted; its dependencies are kept by
// being reachable from it in SweepBundles.
std::shared_ptr<BundleRequest> AssetBundles::LoadBundleAsync(const BundleRef& bundle) {
    if (!bundle) {
        return nullptr;
    }
    std::shared_ptr<BundleRequest> request = GetOrCreateBundle(bundle);
    request->Retain();
    return request;
}

std::shared_ptr<BundleRequest> AssetBundles::LoadBundleAsync(std::string_view bundleName) {
    return LoadBundleAsync(State().versions->FindBundle(bundleName));
}

// Creates the request with every bundle it reaches, each once: a worklist rather than recursion, so a long
// or cyclic dependency chain in a manifest can neither loop nor exhaust the stack.
std::shared_ptr<BundleRequest> AssetBundles::GetOrCreateBundle(const BundleRef& bundle) {
    PackageState& state = State();
    if (const auto it = state.bundles.find(bundle.bundle->name); it != state.bundles.end()) {
        return it->second;
    }
    // A request enters the map before its dependencies are looked up, which is what ends a cycle:
    // if A needs B and B needs A, B finds the first A in the map and links to it.
    const auto create = [&state](const BundleRef& ref) {
        auto request = std::make_shared<BundleRequest>(BundleRequest::Key{}, ref);
        state.bundles.emplace(ref.bundle->name, request);
        return request;
    };
    std::shared_ptr<BundleRequest> root = create(bundle);
    // Plain pointers are enough here because the map owns the requests and nothing is erased
    // during the loop.
    std::vector<BundleRequest*> pending{root.get()};
    while (!pending.empty()) {
        BundleRequest* request = pending.back();
        pending.pop_back();
        const BundleRef& ref = request->Ref();
        for (const ManifestBundle* dependency : ref.manifest->DependenciesOf(*ref.bundle)) {
            std::shared_ptr<BundleRequest> dependencyRequest;
            if (const auto it = state.bundles.find(dependency->name); it != state.bundles.end()) {
                dependencyRequest = it->second;
            } else {
                dependencyRequest = create(BundleRef{ref.manifest, dependency});
                // Only new requests are queued. One found in the map has its dependencies already
                // or still waits in this list, and queuing it again would link them twice.
                pending.push_back(dependencyRequest.get());
            }
            request->dependencies_.push_back(std::move(dependencyRequest));
        }
    }
    return root;
}

// Adds no reference, so the result does not keep the bundle from being swept.
std::shared_ptr<BundleRequest> AssetBundles::FindLoadedBundle(std::string_view bundleName) {
    const auto& bundles = State().bundles;
    const auto it = bundles.find(bundleName);
    return it == bundles.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<BundleRequest>> AssetBundles::LoadedBundleRequests() {
    std::vector<std::shared_ptr<BundleRequest>> requests;
    for (const auto& [name, request] : State().bundles) {
        requests.push_back(request);
    }
    return requests;
}

bool AssetBundles::IsSchedulerWorking() {
    // Polling can finish and drop requests, so it runs over a snapshot.
    bool working = false;
    for (const auto& request : LoadedBundleRequests()) {
        // IsDone() stands on the left so that each request is polled even after one was found
        // working; the other way round, || would skip the call.
        working = !request->IsDone() || working;
    }
    for (const auto& request : LoadedAssetRequests()) {
        working = !request->IsDone() || working;
    }
    return working;
}

bool AssetBundles::IsDownloaderBusy() {
    return false;
}

void AssetBundles::SetBundleHandlerFactory(BundleHandlerFactory factory) {
    State().factory = std::move(factory);
}

// A factory can decline a request by returning null, which leads to the default choice.
std::unique_ptr<BundleHandler> AssetBundles::CreateHandler(const BundleRequest& request) {
    // Runs a copy of the factory, so replacing the stored one during the call does not destroy the
    // function being run.
    if (const BundleHandlerFactory factory = State().factory) {
        if (std::unique_ptr<BundleHandler> handler = factory(request)) {
            return handler;
        }
    }
    return CreateDefaultHandler(request);
}

// The downloaded file must have the size the request states, while 0 accepts a packaged file of
// any size. With 100 bytes expected, a 60-byte download is passed over and the packaged copy is
// used if there is one.
std::unique_ptr<BundleHandler> AssetBundles::CreateDefaultHandler(const BundleRequest& request) {
    if (const std::optional<std::string> downloaded = DownloadPath(request.File());
        downloaded && IsFileOfSize(*downloaded, request.Size())) {
        return std::make_unique<LocalBundleHandler>(*downloaded);
    }
    if (const std::optional<std::string> packaged = PackagePath(request.File());
        packaged && IsFileOfSize(*packaged, 0)) {
        return std::make_unique<LocalBundleHandler>(*packaged);
    }
    return std::make_unique<UnavailableBundleHandler>();
}

// Marks from the roots, which are the bundles with a reference or marked resident, through their
// dependencies, then unloads the rest. A cycle that no root reaches is dropped as well, which
// reference counts alone would not achieve.
void AssetBundles::SweepBundles() {
    PackageState& state = State();
    std::unordered_set<const BundleRequest*> reachable;
    std::vector<const BundleRequest*> pending;
    for (const auto& [name, request] : state.bundles) {
        if (request->RefCount() > 0 || request->IsResident()) {
            if (reachable.insert(request.get()).second) {
                pending.push_back(request.get());
            }
        }
    }
    while (!pending.empty()) {
        const BundleRequest* request = pending.back();
        pending.pop_back();
        for (const auto& dependency : request->Dependencies()) {
            if (reachable.insert(dependency.get()).second) {
                pending.push_back(dependency.get());
            }
        }
    }
    // The requests are moved out of the map before the first one unloads, so the map is not being
    // iterated if unloading leads back here, and the objects stay alive until the loop below ends.
    std::vector<std::shared_ptr<BundleRequest>> unreachable;
    for (auto it = state.bundles.begin(); it != state.bundles.end();) {
        if (reachable.count(it->second.get()) == 0) {
            unreachable.push_back(it->second);
            it = state.bundles.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& request : unreachable) {
        request->UnloadNow();
    }
}

void AssetBundles::DropFailedBundle(BundleRequest& request) {
    PackageState& state = State();
    // Comparing the pointers matters because another request may by now be registered under the
    // same name, and that one must stay.
    if (const auto it = state.bundles.find(request.Name());
        it != state.bundles.end() && it->second.get() == &request) {
        // Keeps the request alive while it unloads, whoever else lets go of it.
        const std::shared_ptr<BundleRequest> keep = it->second;
        // Erased whatever its reference count, so the next load by this name makes a new request
        // instead of sharing the failed one.
        state.bundles.erase(it);
        keep->UnloadNow();
    } else {
        request.UnloadNow();
    }
    // Dependencies that were reachable only through the failed bundle have lost their last root
    // and go now.
    SweepBundles();
}

void AssetBundles::UnloadAssetRequest(AssetRequest& request) {
    PackageState& state = State();
    const AssetKey key{request.Path(), request.Kind(), request.LoadsAll()};
    std::shared_ptr<AssetRequest> keep;
    if (const auto it = state.assets.find(key); it != state.assets.end() && it->second.get() == &request) {
        // Keeps the request alive through UnloadNow after the map has let go of it.
        keep = it->second;
        state.assets.erase(it);
    }
    request.UnloadNow();
}

std::string AssetBundles::DownloadDirectory() {
    const std::string& overridden = State().downloadDirectory;
    return overridden.empty() ? Application::PersistentDataPath() + "/" + BUNDLES_FOLDER : overridden;
}

std::string AssetBundles::PackageDirectory() {
    const std::string& overridden = State().packageDirectory;
    return overridden.empty() ? Application::DataPath() + "/" + BUNDLES_FOLDER : overridden;
}

// An empty directory brings back the default under the persistent data path.
void AssetBundles::SetDownloadDirectory(std::string directory) {
    State().downloadDirectory = std::move(directory);
}

void AssetBundles::SetPackageDirectory(std::string directory) {
    State().packageDirectory = std::move(directory);
}

std::optional<std::string> AssetBundles::DownloadPath(std::string_view fileName) {
    return JoinPlain(DownloadDirectory(), fileName);
}

std::optional<std::string> AssetBundles::PackagePath(std::string_view fileName) {
    return JoinPlain(PackageDirectory(), fileName);
}

uint64_t AssetBundles::FindDataOffset(const std::string& path, std::string_view bundleName) {
    return BundleOffsetFinder::Find(path, bundleName);
}

void AssetBundles::Reset() {
    PackageState& state = State();
    // Both maps are swapped out before their requests unload, so calls back into the registry find
    // it empty and cannot disturb these loops. Asset requests go first because they were built on
    // the bundles.
    std::map<AssetKey, std::shared_ptr<AssetRequest>> assets;
    assets.swap(state.assets);
    for (const auto& [key, request] : assets) {
        request->UnloadNow();
    }
    std::map<std::string, std::shared_ptr<BundleRequest>, std::less<>> bundles;
    bundles.swap(state.bundles);
    for (const auto& [name, request] : bundles) {
        request->UnloadNow();
    }
    // Also discards the versions, the handler factory and both directory overrides.
    state = PackageState{};
}

}  // namespace Platform::Bundles
