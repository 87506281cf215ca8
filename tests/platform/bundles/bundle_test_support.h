// Builders shared by the bundle tests: bundle bytes from a few texts, and a whole installed release (bundle
// files named by their MD5 in a directory, a manifest loaded into the package's versions registry).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundles/bundle_writer.h"
#include "platform/bundles/manifest.h"
#include "platform/bundles/versions_registry.h"
#include "platform/crypto/md5.h"

namespace BundleTest {

inline std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Built from iterators, so zero bytes inside the data are kept.
inline std::string Text(std::span<const uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// The map hands paths over sorted and without duplicates, so AddText cannot meet a repeated path
// here. A prefix goes in front of the bundle header.
inline std::vector<uint8_t> MakeBundle(const std::string& name,
                                       const std::map<std::string, std::string>& assets,
                                       std::span<const uint8_t> prefix = {}) {
    Platform::Bundles::BundleWriter writer(name);
    for (const auto& [path, text] : assets) {
        writer.AddText(path, text);
    }
    return writer.Build(prefix);
}

// Creates missing parent directories and replaces an existing file. The stream closes on return,
// so the content can be read back straight after the call.
inline void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Md5Hex(std::span<const uint8_t> bytes) {
    return Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(bytes));
}

// One bundle of a test release.
struct TestBundle {
    // Dependencies refer to this name, so it should be unique within a release.
    std::string name;
    std::map<std::string, std::string> assets;  // path -> content
    // Names of other bundles in the same release, in no required order.
    std::vector<std::string> dependencies;
    // Number of filler bytes in front of the bundle header; they count towards the hash and the
    // size in the manifest.
    size_t prefix = 0;
};

// Writes each bundle as <md5>.u into `directory` and returns the manifest that lists them.
inline std::shared_ptr<const Platform::Bundles::Manifest> WriteRelease(
    const std::filesystem::path& directory, const std::vector<TestBundle>& contents) {
    std::vector<Platform::Bundles::ManifestBundle> bundles;
    std::vector<Platform::Bundles::ManifestAsset> assets;
    std::map<std::string, int> index;
    // Numbers the bundles in a pass of their own, so a bundle may depend on one that is listed
    // after it.
    for (size_t i = 0; i < contents.size(); ++i) {
        index[contents[i].name] = static_cast<int>(i);
    }
    for (size_t i = 0; i < contents.size(); ++i) {
        const TestBundle& content = contents[i];
        const std::vector<uint8_t> prefix(content.prefix, 0x5A);
        const std::vector<uint8_t> bytes = MakeBundle(content.name, content.assets, prefix);
        // Hashes the bytes as they lie on disk, prefix included, since a check of the installed
        // file sees the same bytes.
        const std::string hash = Md5Hex(bytes);
        WriteBytes(directory / (hash + ".u"), bytes);
        Platform::Bundles::ManifestBundle bundle{
            content.name, hash + ".u", hash, static_cast<int64_t>(bytes.size()), {}};
        for (const std::string& dependency : content.dependencies) {
            // The manifest stores dependencies as positions in the bundle list. A name that is not
            // in contents makes at() throw std::out_of_range.
            bundle.dependencies.push_back(index.at(dependency));
        }
        bundles.push_back(std::move(bundle));
        for (const auto& [path, text] : content.assets) {
            // Ties the asset to its bundle by position, which holds because bundles are pushed in
            // the order of contents.
            assets.push_back({path, static_cast<int>(i)});
        }
    }
    std::string error;
    auto manifest = Platform::Bundles::Manifest::Create(std::move(bundles), std::move(assets), &error);
    // Create reports a refusal through error and a null result; throwing stops the test with that
    // reason. The bundle files have already been written by then.
    if (!manifest) {
        throw std::runtime_error(error);
    }
    return manifest;
}

// A registry whose "Main" entry holds `manifest`.
inline std::shared_ptr<Platform::Bundles::VersionsRegistry> RegistryWith(
    std::shared_ptr<const Platform::Bundles::Manifest> manifest) {
    auto registry = Platform::Bundles::VersionsRegistry::CreateEmpty();
    Platform::Bundles::ManifestVersion entry;
    entry.name = "Main";
    entry.hash = "00";
    entry.manifest = std::move(manifest);
    registry->Set(std::move(entry));
    return registry;
}

}  // namespace BundleTest
