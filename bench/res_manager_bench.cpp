// ResManager::Initialize on a release of 2,000 bundles (8,000 assets) in the app package: the fresh device
// (manifest version from the package inventory, versions.json written) and the later start (versions.json
// read), each with the four Lua bundles preloaded. The frames the preload waits are stepped as fast as the
// engine goes, so the time is the work of the start, not 1/60 s per frame.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "boot/version_manager.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_writer.h"
#include "platform/bundles/manifest.h"
#include "platform/crypto/md5.h"
#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "resources/bundle_inventory.h"
#include "resources/res_manager.h"

namespace {

using namespace Platform::Bundles;

// Times repeated starts against a package built on disk. Fixture's constructor writes the bundles,
// the manifest and the file list, then creates the engine. Fresh clears the static state that a
// start leaves behind, so it has to run before each RunInitialize, which steps the engine until
// the start-up routine ends. Both benchmarks share Initialize and differ only in whether
// versions.json is deleted between starts.
constexpr int BUNDLES = 2000;
constexpr int ASSETS_PER_BUNDLE = 4;

class BenchRunner : public Platform::MonoBehaviour {};

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Md5Hex(const std::vector<uint8_t>& bytes) {
    return Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(std::span(bytes)));
}

// Indexes 0 to 3 are the Lua bundles that RunInitialize expects to find resident; index 4 gives
// "games_game4.u".
std::string BundleName(int index) {
    static const char* const lua[] = {"lua_core.u", "lua_engine.u", "lua_logic.u", "lua_ui.u"};
    return index < 4 ? lua[index] : "games_game" + std::to_string(index) + ".u";
}

class Fixture {
  public:
    Fixture() {
        char pattern[] = "/tmp/res_manager_bench_XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // string literal.
        root_ = ::mkdtemp(pattern);
        const std::filesystem::path bundles = root_ / "package" / "Bundles";
        std::filesystem::create_directories(bundles);
        std::filesystem::create_directories(root_ / "data");
        std::vector<ManifestBundle> manifestBundles;
        std::vector<ManifestAsset> assets;
        for (int b = 0; b < BUNDLES; ++b) {
            BundleWriter writer(BundleName(b));
            for (int a = 0; a < ASSETS_PER_BUNDLE; ++a) {
                const std::string path =
                    "Assets/AssetsPackage/game" + std::to_string(b) + "/item" + std::to_string(a) + ".txt";
                writer.AddText(path, "asset " + path);
                // The asset refers to its bundle by index. That works because one bundle is pushed
                // per pass, so b is also its position in manifestBundles.
                assets.push_back({path, b});
            }
            const auto bytes = writer.Build();
            ManifestBundle bundle{
                BundleName(b), Md5Hex(bytes) + ".u", Md5Hex(bytes), static_cast<int64_t>(bytes.size()), {}};
            // The Lua bundles keep an empty dependency list; the later ones all name index 0,
            // lua_core.u, first.
            if (b >= 4) {
                bundle.dependencies = {0, 4 + (b * 7) % (BUNDLES - 4)};
            }
            WriteBytes(bundles / bundle.file, bytes);
            manifestBundles.push_back(std::move(bundle));
        }
        std::string error;
        const auto manifest = Manifest::Create(manifestBundles, assets, &error);
        if (!manifest) {
            std::abort();
        }
        // The manifest travels as a text asset inside a bundle of its own, so the file named .json
        // below holds bundle bytes, not plain JSON.
        BundleWriter writer("main");
        writer.AddText("Assets/Main.asset", manifest->ToJson());
        const auto manifestBytes = writer.Build();
        const std::string manifestFile = "main_" + Md5Hex(manifestBytes) + ".json";
        WriteBytes(bundles / manifestFile, manifestBytes);
        // The 100 in this name matches the number written to res_version.txt; change both
        // together. The stream closes when the constructor returns, so the list is complete on
        // disk before a start can read it.
        std::ofstream list(bundles / "versionlist_100.txt");
        list << manifestFile << "|" << manifestBytes.size() << "\n";
        for (const auto& bundle : manifestBundles) {
            list << bundle.file << "|" << bundle.size << "\n";
        }
        std::ofstream(root_ / "package" / "res_version.txt") << "100\n";

        Platform::EngineOptions options;
        options.clock = std::make_shared<Platform::ManualClock>();
        options.persistentDataPath = (root_ / "data").string();
        options.packagePath = (root_ / "package").string();
        engine_ = std::make_unique<Platform::Engine>(options);
        Platform::Debug::SetConsoleEnabled(false);
    }
    ~Fixture() {
        // Static state is cleared while the engine still exists, and the directory goes last. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        Fresh(true);
        engine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    void Fresh(bool removeVersions) {
        AssetBundles::Reset();
        Framework::ResManager::Reset();
        Framework::BundleInventory::ResetPackage();
        Framework::VersionManager::Reset();
        if (removeVersions) {
            // Removing a file that does not exist is no error, so this also works before the first
            // start.
            std::filesystem::remove(root_ / "data" / "Bundles" / "versions.json");
        }
    }

    bool RunInitialize() {
        Platform::GameObject* go = Platform::GameObject::Create("BenchRunner");
        auto* runner = go->AddComponent<BenchRunner>();
        const Platform::RoutineHandle handle = runner->RunRoutine(Framework::ResManager::Initialize());
        // The cap of 100 frames, about 1.67 s of engine time, keeps a stalled routine from hanging
        // the benchmark; the result below then decides whether the start counts.
        for (int frame = 0; frame < 100 && handle.IsRunning(); ++frame) {
            engine_->Step(1.0 / 60.0);
        }
        Platform::Object::Destroy(go);
        return Framework::ResManager::Initialized() && Framework::ResManager::ResidentBundles().size() == 4;
    }

  private:
    std::filesystem::path root_;
    std::unique_ptr<Platform::Engine> engine_;
};

void Initialize(benchmark::State& state, bool fresh) {
    Fixture fixture;
    fixture.Fresh(true);
    // This untimed start proves the package loads and leaves the versions.json that the recorded
    // case reads in its first timed pass.
    if (!fixture.RunInitialize()) {
        state.SkipWithError("initialize failed");
        return;
    }
    for (auto _ : state) {
        // Resetting and deleting files stay out of the measured time.
        state.PauseTiming();
        fixture.Fresh(fresh);
        state.ResumeTiming();
        if (!fixture.RunInitialize()) {
            state.SkipWithError("initialize failed");
            break;
        }
    }
    state.counters["bundles"] = BUNDLES;
}

void BM_ResManagerInitializeFreshDevice(benchmark::State& state) {
    Initialize(state, true);
}
void BM_ResManagerInitializeRecorded(benchmark::State& state) {
    Initialize(state, false);
}
BENCHMARK(BM_ResManagerInitializeFreshDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResManagerInitializeRecorded)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the unnamed namespace because it defines main, which needs to be global.
BENCHMARK_MAIN();
