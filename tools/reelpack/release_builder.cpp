/*
 * Makes a release in two steps: Build works it out in memory, and Write puts it on disk. Build
 * lists the content, assigns files to bundles, packs each bundle, and derives hashes, manifest and
 * version lists from the packed bytes. The order is fixed by the data: a bundle's hash names its
 * file, the manifest records those names, and the manifest's own hash names the manifest file for
 * the lists. Files, bundles and assets are sorted so that the output does not depend on the order
 * of folder listings or layout entries. Signatures are added by the caller between the two steps.
 */
#include "release_builder.h"
#include "base/ascii.h"
#include "platform/json/json_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/bundles/bundle_names.h"
#include "platform/bundles/bundle_writer.h"
#include "platform/bundles/manifest.h"
#include "platform/bundles/manifest_version.h"
#include "platform/bundles/version_list.h"
#include "platform/bundles/version_list_signature.h"
#include "platform/crypto/md5.h"
#include "platform/device/atomic_file.h"
#include "platform/engine/object_template.h"

namespace Reelpack {
namespace {

namespace fs = std::filesystem;
using Platform::Bundles::AssetKind;
using Platform::Bundles::BundleFormat;
using Platform::Bundles::BundleNames;
using Platform::Bundles::BundleWriter;
using Platform::Crypto::Md5;

// Feeds the manifest's version object, its file name and, in lower case, the name of the bundle
// that holds it, so the three stay in step.
constexpr const char* MANIFEST_ENTRY = "Main";

// `relative` is what patterns are matched against and what decides replacement between folders;
// `assetPath` is the name inside the bundle. Joining `root` and `relative` gives the file to read.
struct ContentFile {
    std::string relative;  // with "/" separators
    std::string assetPath;
    fs::path root;  // the content folder the file is read from
};

std::string Md5Hex(const std::vector<uint8_t>& bytes) {
    const Md5::Digest digest = Md5::Hash(std::span<const uint8_t>(bytes));
    return Md5::ToHex(digest);
}

// Copies the file byte for byte; an empty file gives an empty vector and not an error.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path.string() + ": cannot be read");
    }
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The ending is compared ignoring letter case and the rest is left as it is: "Lua/GameMain.lua"
// becomes "Assets/Lua/GameMain.lua.bytes", and "Lua/A.LUA" becomes "Assets/Lua/A.LUA.bytes".
std::string AssetPathFor(const std::string& relative) {
    std::string path = "Assets/" + relative;
    if (path.size() >= 4 && Ascii::ToLower(path.substr(path.size() - 4)) == ".lua") {
        path += ".bytes";
    }
    return path;
}

// Every regular file below one content folder, by relative path.
void ListFolder(const std::string& contentDir, std::map<std::string, ContentFile>& files) {
    std::error_code error;
    if (!fs::is_directory(contentDir, error)) {
        throw std::runtime_error(contentDir + ": not a folder");
    }
    // The error code form does not throw when opening or advancing fails; the loop just ends. The
    // test after it is therefore needed, or a folder listed halfway would pass for a complete one.
    for (auto it = fs::recursive_directory_iterator(contentDir, error); !error && it != fs::end(it);
         it.increment(error)) {
        if (!it->is_regular_file()) {
            continue;
        }
        // generic_string gives "/" separators on any system, which the patterns and asset paths
        // count on.
        const std::string relative = fs::relative(it->path(), contentDir).generic_string();
        // Replaces an entry that is already there, `root` included, so the bytes come from the
        // later folder. A plain insert would keep the earlier folder's file.
        files.insert_or_assign(relative, ContentFile{relative, AssetPathFor(relative), contentDir});
    }
    if (error) {
        throw std::runtime_error(contentDir + ": cannot be listed: " + error.message());
    }
}

// The files of all content folders, a later folder's file replacing an earlier one of the same relative
// path, in byte order of the relative path (the map's order).
std::vector<ContentFile> ListContent(const std::vector<std::string>& contentDirs) {
    std::map<std::string, ContentFile> byRelative;
    for (const std::string& contentDir : contentDirs) {
        ListFolder(contentDir, byRelative);
    }
    std::vector<ContentFile> files;
    files.reserve(byRelative.size());
    for (auto& [relative, file] : byRelative) {
        files.push_back(std::move(file));
    }
    return files;
}

// Throws when a .prefab or .json file does not parse, and lets other files through unread. The
// ending is tested in lower case, so "Main.PREFAB" is checked as well.
void CheckContent(const ContentFile& file, const std::vector<uint8_t>& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string lower = Ascii::ToLower(file.relative);
    const auto endsWith = [&lower](std::string_view suffix) {
        return lower.size() >= suffix.size() &&
               lower.compare(lower.size() - suffix.size(), suffix.size(), suffix.data(), suffix.size()) == 0;
    };
    if (endsWith(".prefab")) {
        std::string error;
        // The parser's own message is passed on, since it is the one that knows what was wrong
        // with the template.
        if (!Platform::ObjectTemplate::Parse(text, file.relative, &error)) {
            throw std::runtime_error(error);
        }
    } else if (endsWith(".json")) {
        if (!Platform::Json::Parse(text, file.relative)) {
            throw std::runtime_error(file.relative + ": not valid JSON");
        }
    }
}

// Padding that looks like nothing in particular but is the same for every build of the bundle.
std::vector<uint8_t> PrefixFor(const std::string& bundleName, uint32_t length) {
    std::vector<uint8_t> prefix;
    prefix.reserve(length);
    // Each round adds one 16-byte MD5 digest of the name, "#" and the block number. For a length
    // of 20, block 0 gives 16 bytes and block 1 the last 4, where the inner test stops. A length
    // of 0 skips the loop and gives no padding.
    for (uint32_t block = 0; prefix.size() < length; ++block) {
        // The padding is part of the hashed bundle bytes, so a change to this formula renames the
        // file of each bundle that has a prefix, even when its content is the same.
        const Md5::Digest digest = Md5::Hash(bundleName + "#" + std::to_string(block));
        for (uint8_t byte : digest) {
            if (prefix.size() == length) {
                break;
            }
            prefix.push_back(byte);
        }
    }
    return prefix;
}

// Which content file goes into which layout bundle: every pattern must match, no file goes twice.
std::map<std::string, std::vector<const ContentFile*>> Assign(const std::vector<ContentFile>& files,
                                                              const PackLayout& layout) {
    // The pointers lead into `files`, so the caller must keep that vector alive and unchanged
    // while it uses the result.
    std::map<std::string, std::vector<const ContentFile*>> assigned;
    std::map<std::string, std::string> owner;  // relative path -> bundle
    std::set<std::string> assetPaths;
    for (const LayoutBundle& bundle : layout.Bundles()) {
        // Adding further bundles does not move the entries of a std::map, so this reference stays
        // good for the whole round.
        std::vector<const ContentFile*>& members = assigned[bundle.name];
        for (const GlobPattern& pattern : bundle.files) {
            bool matched = false;
            for (const ContentFile& file : files) {
                if (!pattern.Matches(file.relative)) {
                    continue;
                }
                // Set before the ownership test, so a pattern whose files were already taken by an
                // earlier pattern of the same bundle still counts as matching.
                matched = true;
                const auto [it, fresh] = owner.emplace(file.relative, bundle.name);
                if (!fresh && it->second != bundle.name) {
                    throw std::runtime_error(file.relative + ": named by both bundle '" + it->second +
                                             "' and bundle '" + bundle.name + "'");
                }
                if (fresh) {
                    if (!BundleNames::IsAssetPath(file.assetPath)) {
                        throw std::runtime_error(file.relative + ": cannot be an asset path");
                    }
                    // Different files can end up with one asset path: "a.lua" and "a.lua.bytes"
                    // both give "Assets/a.lua.bytes". The manifest could not tell them apart.
                    if (!assetPaths.insert(file.assetPath).second) {
                        throw std::runtime_error(file.relative + ": gives the asset path " + file.assetPath +
                                                 ", which another file gives too");
                    }
                    members.push_back(&file);
                }
            }
            if (!matched) {
                throw std::runtime_error("bundle '" + bundle.name + "': the pattern '" + pattern.Text() +
                                         "' matches no file");
            }
        }
    }
    return assigned;
}

// The JSON object keeps its keys sorted, so the same options give the same text. The "Review" node
// is left out altogether when no review version is set.
std::string VersionJson(const ReelpackOptions& options) {
    nlohmann::json document = {{"Online",
                                {{"BundleVersion", options.appVersion},
                                 {"ResVersion", options.resVersion},
                                 {"ServerCode", options.serverCode}}}};
    if (!options.reviewAppVersion.empty()) {
        document["Review"] = {{"BundleVersion", options.reviewAppVersion},
                              {"ResVersion", options.reviewResVersion},
                              {"ServerCode", options.reviewServerCode}};
    }
    return document.dump(2) + "\n";
}

// A dependency outside the package is worth a warning and not an error, because the CDN list names
// every bundle and the missing one can be fetched from there. Only direct dependencies are
// examined, but a packaged dependency gets its own turn in the loop.
void CheckPackagedDependencies(const PackLayout& layout, Release& release) {
    std::map<std::string, const LayoutBundle*> byName;
    for (const LayoutBundle& bundle : layout.Bundles()) {
        byName[bundle.name] = &bundle;
    }
    for (const LayoutBundle& bundle : layout.Bundles()) {
        if (!bundle.packaged) {
            continue;
        }
        for (const std::string& dependency : bundle.dependencies) {
            // at() relies on the layout having been checked: PackLayout::Parse refuses a
            // dependency that names no bundle.
            if (!byName.at(dependency)->packaged) {
                release.warnings.push_back("bundle '" + bundle.name + "' is packaged but its dependency '" +
                                           dependency + "' is not: a fresh install must download it");
            }
        }
    }
}

}  // namespace

// Throws at the first fault and writes nothing to disk. The result is complete except for the
// signatures, which stay empty unless the caller sets them.
Release ReleaseBuilder::Build(const ReelpackOptions& options, const PackLayout& layout) {
    // Must stay unchanged until the bundles are packed, because `assigned` holds pointers to its
    // elements.
    const std::vector<ContentFile> files = ListContent(options.contentDirs);
    const std::map<std::string, std::vector<const ContentFile*>> assigned = Assign(files, layout);

    std::vector<const LayoutBundle*> ordered;
    for (const LayoutBundle& bundle : layout.Bundles()) {
        ordered.push_back(&bundle);
    }
    // Orders by the bytes of the name, so moving an entry within the layout file does not change
    // the release. Sorting pointers leaves the layout itself as it was.
    std::sort(ordered.begin(), ordered.end(),
              [](const LayoutBundle* a, const LayoutBundle* b) { return a->name < b->name; });
    // The manifest refers to bundles by these positions: "b.u" and "a.u" in the layout give a.u
    // index 0 and b.u index 1. The map is filled before any bundle is packed, since a dependency
    // may sort after the bundle that needs it. The manifest's bundles must be added in this same
    // order.
    std::map<std::string, int> indexOf;
    for (size_t i = 0; i < ordered.size(); ++i) {
        indexOf[ordered[i]->name] = static_cast<int>(i);
    }

    Release release;
    std::vector<Platform::Bundles::ManifestBundle> manifestBundles;
    std::vector<Platform::Bundles::ManifestAsset> manifestAssets;
    for (const LayoutBundle* layoutBundle : ordered) {
        BundleWriter writer(layoutBundle->name);
        for (const ContentFile* file : assigned.at(layoutBundle->name)) {
            std::vector<uint8_t> bytes = ReadBytes(file->root / file->relative);
            // Has to run before the bytes are moved into the writer on the next step.
            CheckContent(*file, bytes);
            writer.Add(file->assetPath, BundleFormat::KindForPath(file->assetPath), std::move(bytes));
            manifestAssets.push_back({file->assetPath, indexOf.at(layoutBundle->name)});
        }
        BuiltBundle built;
        built.name = layoutBundle->name;
        built.bytes = writer.Build(PrefixFor(layoutBundle->name, layoutBundle->prefix));
        // The hash covers the finished bytes, padding included, and names the file. A changed
        // bundle thus gets a new name beside the old one, and an unchanged bundle keeps its name.
        built.hash = Md5Hex(built.bytes);
        built.file = built.hash + ".u";
        built.assetCount = writer.Count();
        built.packaged = layoutBundle->packaged;

        // Takes its copies and the size before `built` is moved into the release below; afterwards
        // the byte vector could no longer be relied on.
        Platform::Bundles::ManifestBundle entry{
            built.name, built.file, built.hash, static_cast<int64_t>(built.bytes.size()), {}};
        for (const std::string& dependency : layoutBundle->dependencies) {
            entry.dependencies.push_back(indexOf.at(dependency));
        }
        manifestBundles.push_back(std::move(entry));
        release.bundles.push_back(std::move(built));
    }
    // The assets were collected bundle by bundle. Assign has made sure that paths are unique, so
    // sorting by path leaves exactly one possible order.
    std::sort(manifestAssets.begin(), manifestAssets.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    release.assetCount = manifestAssets.size();

    std::string error;
    const auto manifest =
        Platform::Bundles::Manifest::Create(std::move(manifestBundles), std::move(manifestAssets), &error);
    // The manifest is checked as a whole before anything is made from it, so an invalid one stops
    // the build here.
    if (!manifest) {
        throw std::runtime_error("the manifest would be invalid: " + error);
    }
    // Serves only to supply the asset path under which the manifest text is stored in its bundle.
    Platform::Bundles::ManifestVersion version{MANIFEST_ENTRY, "", 0, "", nullptr};
    BundleWriter manifestWriter(Ascii::ToLower(MANIFEST_ENTRY));
    manifestWriter.AddText(version.ManifestAssetPath(), manifest->ToJson());
    release.manifestBytes = manifestWriter.Build();
    release.manifestFile =
        Platform::Bundles::ManifestVersion::FileNameFor(MANIFEST_ENTRY, Md5Hex(release.manifestBytes));

    Platform::Bundles::VersionList cdn;
    cdn.manifestFile = release.manifestFile;
    cdn.manifestSize = static_cast<int64_t>(release.manifestBytes.size());
    // Copied while the list holds just the manifest, so both lists name the same manifest and then
    // grow apart. Of three bundles with one packaged, the CDN list gets three files and the
    // package list one.
    Platform::Bundles::VersionList package = cdn;
    for (const BuiltBundle& bundle : release.bundles) {
        cdn.files.push_back({bundle.file, static_cast<int64_t>(bundle.bytes.size())});
        if (bundle.packaged) {
            package.files.push_back({bundle.file, static_cast<int64_t>(bundle.bytes.size())});
        }
    }
    // These texts are what the caller signs, so they must reach the disk exactly as they are here.
    release.versionList = cdn.Write();
    release.packageVersionList = package.Write();
    release.versionJson = VersionJson(options);
    CheckPackagedDependencies(layout, release);
    return release;
}

// Writes files before those that refer to them: bundles, then the manifest, then the version list
// and its signature, and version.json last. If a write throws, version.json has not yet been
// replaced and does not announce a release that is only partly there. Returns the paths in the
// order written.
std::vector<std::string> ReleaseBuilder::Write(const Release& release, const ReelpackOptions& options) {
    std::vector<std::string> written;
    const auto put = [&written](const fs::path& path, std::string_view content) {
        Platform::AtomicFile::Write(path.string(), content);
        written.push_back(path.string());
    };
    const auto bytesOf = [](const std::vector<uint8_t>& bytes) {
        // The view borrows the vector's memory without a copy, which holds because the release
        // outlives each put call.
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    // Both trees use this one name, although the lists in them can differ in content.
    const std::string listName = Platform::Bundles::VersionList::FileNameFor(options.resVersion);

    const fs::path cdn = fs::path(options.outDir) / PLATFORM;
    for (const BuiltBundle& bundle : release.bundles) {
        put(cdn / bundle.file, bytesOf(bundle.bytes));
    }
    put(cdn / release.manifestFile, bytesOf(release.manifestBytes));
    put(cdn / listName, release.versionList);
    // The signature is empty when there were no signing keys, and then no signature file is
    // written.
    if (!release.versionListSignature.empty()) {
        put(cdn / Platform::Bundles::VersionListSignature::FileNameFor(listName),
            release.versionListSignature);
    }
    put(cdn / "version.json", release.versionJson);

    // The package gets the full manifest but only the packaged bundles, and its own list names
    // just those. res_version.txt comes last, after the files that belong to that version.
    if (!options.packageDir.empty()) {
        const fs::path package = fs::path(options.packageDir);
        const fs::path bundles = package / "Bundles";
        for (const BuiltBundle& bundle : release.bundles) {
            if (bundle.packaged) {
                put(bundles / bundle.file, bytesOf(bundle.bytes));
            }
        }
        put(bundles / release.manifestFile, bytesOf(release.manifestBytes));
        put(bundles / listName, release.packageVersionList);
        if (!release.packageVersionListSignature.empty()) {
            put(bundles / Platform::Bundles::VersionListSignature::FileNameFor(listName),
                release.packageVersionListSignature);
        }
        put(package / "res_version.txt", std::to_string(options.resVersion) + "\n");
    }
    return written;
}

}  // namespace Reelpack
