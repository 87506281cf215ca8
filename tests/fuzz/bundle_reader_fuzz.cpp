// Feeds hostile bytes to everything that reads bundle files and the package's documents: the bundle reader
// and its lookups, the offset finder, asset loads (templates parse), the manifest, the versionlist and the
// versions registry. The first byte picks how the rest is used; besides raw bytes, valid bundles with bytes
// overwritten or cut off reach the checks deep inside the index that random bytes rarely get past.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/exceptions.h"
#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/bundle_file.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/bundle_offset_finder.h"
#include "platform/bundles/bundle_writer.h"
#include "platform/bundles/manifest.h"
#include "platform/bundles/memory_bundle_source.h"
#include "platform/bundles/version_list.h"
#include "platform/bundles/versions_registry.h"
#include "platform/engine/debug.h"

namespace {

using namespace Platform::Bundles;

// Built once on first use and shared by later inputs, so a caller that wants to change bytes must
// work on a copy.
const std::vector<uint8_t>& ValidBundle() {
    static const std::vector<uint8_t> bytes = [] {
        BundleWriter writer("lua_core.u");
        writer.AddText("Assets/Lua/Common/Main.lua.bytes", "return require('Common.Tools.event')");
        writer.AddText("Assets/Lua/Common/Tools/event.lua.bytes", "return {}");
        writer.AddText("Assets/AssetsPackage/launch.prefab", R"({"name": "launch", "children": []})");
        writer.Add("Assets/AssetsPackage/a.png", {0x89, 'P', 'N', 'G'});
        writer.AddText("Assets/Main.asset", R"({"format":1,"bundles":[],"assets":[]})");
        // Passed to Build as leading bytes, so that the offset finder has more to deal with than a
        // bundle that starts at 0.
        const std::vector<uint8_t> prefix(17, 0x89);
        return writer.Build(prefix);
    }();
    return bytes;
}

// Checks what an opened bundle promises about its own index. A broken promise traps, which the
// fuzzer records as a crash, whereas a refusal while opening is a normal outcome.
void Exercise(const BundleFile& bundle) {
    for (size_t i = 0; i < bundle.EntryCount(); ++i) {
        const std::string path(bundle.PathAt(i));
        // Two entries with the same path would trap here: Find returns one index for both, so the
        // other entry does not get its own back.
        if (bundle.Find(path) != i) {
            __builtin_trap();  // the index was accepted as sorted and unique
        }
        bundle.FindByName(BundleNames::FinalComponent(path));
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos) {
            // The folder is the text before the last slash, so "Assets/Lua/x" asks for
            // "Assets/Lua". The range is half open, and an entry must lie within the range of its
            // own folder.
            const auto [first, last] = bundle.RangeUnder(std::string_view(path).substr(0, slash));
            if (i < first || i >= last) {
                __builtin_trap();
            }
        }
        if (bundle.Read(i).size() != bundle.EntryAt(i).size) {
            __builtin_trap();
        }
    }
}

// Tries the same bytes at three offsets: the start, and the two places the finder reports. The try
// block is inside the loop, so a refusal at one offset does not keep the others from being tried.
void OpenAndUse(const std::vector<uint8_t>& bytes) {
    const auto source = std::make_shared<MemoryBundleSource>("fuzz.u", bytes);
    const uint64_t offsets[] = {0, BundleOffsetFinder::Find(*source, ""),
                                BundleOffsetFinder::Find(*source, "lua_core.u")};
    for (const uint64_t offset : offsets) {
        try {
            BundleFile bundle = BundleFile::Open(source, offset);
            // Must come before the move into AssetBundle below, after which `bundle` may no longer
            // be used.
            Exercise(bundle);
            AssetBundle loaded(std::move(bundle));
            // Asks both by bare file name and by full path, so that both forms of lookup run on
            // damaged data.
            for (const char* name : {"launch.prefab", "Assets/Lua/Common/Main.lua.bytes", "a.png"}) {
                std::string error;
                loaded.LoadAsset(name, AssetKind::Any, &error);
            }
            std::string error;
            loaded.LoadAllAssets("Assets", AssetKind::Text, &error);
            // These two exception types are the accepted ways to refuse bad input. Any other type
            // leaves the function and counts as a crash.
            loaded.Unload(true);
        } catch (const System::FormatException&) {
        } catch (const System::IOException&) {
        }
    }
}

void Mutated(std::span<const uint8_t> data) {
    std::vector<uint8_t> bytes = ValidBundle();
    // Each three input bytes: a position (two bytes) and the value written there.
    for (size_t i = 0; i + 2 < data.size(); i += 3) {
        // Input bytes 0x01 0x02 give 258, and the modulo keeps the position inside the bundle. One
        // or two bytes left over at the end of the input are ignored.
        const size_t position = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % bytes.size();
        bytes[position] = data[i + 2];
    }
    OpenAndUse(bytes);
}

void Truncated(std::span<const uint8_t> data) {
    const std::vector<uint8_t>& valid = ValidBundle();
    // The "+ 1" lets the whole bundle be kept as well: for a size of 500 the remainder runs from 0
    // to 500. With fewer than two input bytes nothing is kept, which tests an empty file.
    const size_t keep =
        data.size() >= 2 ? (static_cast<size_t>(data[0]) << 8 | data[1]) % (valid.size() + 1) : 0;
    OpenAndUse(std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(keep)));
}

// Gives the same text to all three parsers, since each must cope with the others' documents too.
// What does parse is then walked and written out again.
void Documents(std::span<const uint8_t> data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    std::string error;
    if (const auto manifest = Manifest::Parse(text, "fuzz.json", &error)) {
        for (const ManifestBundle& bundle : manifest->Bundles()) {
            // A manifest that was accepted may hold plain file names alone; the version list below
            // has to keep the same rule.
            if (!BundleNames::IsPlainFileName(bundle.file)) {
                __builtin_trap();
            }
            manifest->DependenciesOf(bundle);
        }
        // Sends the writer's own output back through the parser, so that text derived from hostile
        // values is read as well.
        Manifest::Parse(manifest->ToJson(), "again", &error);
    }
    VersionListError listError;
    if (const auto list = VersionList::Parse(text, &listError)) {
        for (const VersionListEntry& entry : list->files) {
            if (!BundleNames::IsPlainFileName(entry.name)) {
                __builtin_trap();
            }
        }
        list->Write();
    }
    RegistryLoadError registryError;
    if (const auto registry = VersionsRegistry::Parse(text, "versions.json", &registryError)) {
        registry->ToJson();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The fuzzer runs a great many inputs, and a console message for each refusal would slow it
    // and bury its reports.
    Platform::Debug::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // Empty when the input is a single byte, so each of the four routes must accept no data.
    const std::span<const uint8_t> rest(data + 1, size - 1);
    // The remainder spreads the 256 values evenly over four routes; a first byte of 7 gives 3 and
    // goes to Documents.
    switch (data[0] % 4) {
        case 0:
            OpenAndUse(std::vector<uint8_t>(rest.begin(), rest.end()));
            break;
        case 1:
            Mutated(rest);
            break;
        case 2:
            Truncated(rest);
            break;
        default:
            Documents(rest);
            break;
    }
    return 0;
}
