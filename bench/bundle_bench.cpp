// Bundle access on the paths the shell takes: opening a bundle file (header and index), and reading one
// 10 KB Lua source from a resident bundle through the package, as the script loader does (request, copy of
// the bytes, release). The bundle holds 500 such sources, so a scan would show.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/bundles/bundle_file.h"
#include "platform/bundles/bundle_writer.h"
#include "platform/bundles/manifest.h"
#include "platform/bundles/versions_registry.h"
#include "platform/crypto/md5.h"
#include "platform/device/atomic_file.h"

namespace {

using namespace Platform::Bundles;

// Together with the size below this makes 5,120,000 bytes of text.
constexpr int SOURCES = 500;
constexpr size_t SOURCE_SIZE = 10 * 1024;

// The writer, the manifest and the reads all build their paths here, so they agree on the key.
std::string SourcePath(int index) {
    return "Assets/Lua/Game/Module" + std::to_string(index) + ".lua.bytes";
}

// A bundle of Lua sources on disk, installed in the package with a manifest and held resident.
class Fixture {
  public:
    Fixture() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char pattern[] = "/tmp/bundle_bench_XXXXXX";
        directory_ = ::mkdtemp(pattern);
        BundleWriter writer("lua_logic.u");
        std::vector<ManifestAsset> assets;
        for (int i = 0; i < SOURCES; ++i) {
            // Each source is one repeated letter: 0 is all "a", 25 all "z", and 26 is "a" again.
            std::string text(SOURCE_SIZE, static_cast<char>('a' + i % 26));
            writer.AddText(SourcePath(i), text);
            assets.push_back({SourcePath(i), 0});
        }
        const std::vector<uint8_t> bytes = writer.Build();
        const std::string hash = Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(std::span(bytes)));
        // The file is named by the hash of its content, and the manifest entry below must give the
        // same name.
        path_ = directory_ + "/" + hash + ".u";
        Platform::AtomicFile::Write(
            path_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

        std::string error;
        auto manifest =
            Manifest::Create({{"lua_logic.u", hash + ".u", hash, static_cast<int64_t>(bytes.size()), {}}},
                             std::move(assets), &error);
        auto registry = VersionsRegistry::CreateEmpty();
        registry->Set({"Main", "00", 0, "", manifest});
        // Clears earlier state before the directory and versions are set, so it has to come first.
        AssetBundles::Reset();
        AssetBundles::SetDownloadDirectory(directory_);
        AssetBundles::SetVersions(registry);
        resident_ = AssetBundles::LoadBundleAsync("lua_logic.u");
        // Blocks until the load ends, so that SetResident and Ready act on a finished request.
        resident_->Wait();
        resident_->SetResident(true);
    }
    ~Fixture() {
        // Drops the package's bundles before their files are deleted.
        AssetBundles::Reset();
        // The error_code overload does not throw, which matters inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    const std::string& Path() const { return path_; }
    bool Ready() const { return resident_ && resident_->Succeeded(); }

  private:
    std::string directory_;
    std::string path_;
    std::shared_ptr<BundleRequest> resident_;
};

Fixture& Shared() {
    // Built on first use and shared by the three benchmarks, then destroyed at program exit.
    static Fixture fixture;
    return fixture;
}

void BM_OpenBundleFile(benchmark::State& state) {
    // Fetched outside the loop, so building the fixture is not timed.
    const std::string& path = Shared().Path();
    for (auto _ : state) {
        BundleFile bundle = BundleFile::OpenFile(path);
        benchmark::DoNotOptimize(bundle.EntryCount());
    }
}
BENCHMARK(BM_OpenBundleFile);

void BM_ReadLuaSourceFromResidentBundle(benchmark::State& state) {
    if (!Shared().Ready()) {
        state.SkipWithError("the bundle did not load");
        return;
    }
    int index = 0;
    for (auto _ : state) {
        const std::string path = SourcePath(index);
        // 7 and 500 share no factor, so the walk goes 0, 7, ... 497, 4 and visits all 500 sources
        // before it repeats.
        index = (index + 7) % SOURCES;
        const auto request = AssetBundles::LoadAsset(path, AssetKind::Text);
        const auto bytes = request->GetAsset()->Bytes();
        // Copied before Release, because bytes may only view memory that the request keeps alive.
        std::vector<uint8_t> copy(bytes.begin(), bytes.end());
        request->Release();
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SOURCE_SIZE));
}
BENCHMARK(BM_ReadLuaSourceFromResidentBundle);

void BM_ReadBytesFromOpenBundle(benchmark::State& state) {
    // Opens the file directly, so this loop leaves out the package's request and release.
    const auto bundle = AssetBundle::LoadFromFile(Shared().Path());
    int index = 0;
    for (auto _ : state) {
        const auto bytes = bundle->ReadBytes(SourcePath(index));
        index = (index + 7) % SOURCES;
        benchmark::DoNotOptimize(bytes->data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SOURCE_SIZE));
}
BENCHMARK(BM_ReadBytesFromOpenBundle);

}  // namespace

BENCHMARK_MAIN();
