/*
 * Keeps the list of manifest versions and answers lookups across their loaded manifests. Load
 * checks the file's size, reads it and passes the text to Parse, which validates each entry and
 * adds it through Set; ToJson and Save go the other way. Entries start without a manifest, and the
 * bundle and asset lookups skip them until one is loaded. Entry order matters, because the
 * single-result lookups return the first match.
 */
#include "platform/bundles/versions_registry.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/bundles/bundle_names.h"
#include "platform/device/atomic_file.h"
#include "platform/json/json_reader.h"

namespace Platform::Bundles {
namespace {

// Far above any real registry; keeps a damaged file from being read whole into memory.
constexpr uintmax_t MAX_FILE_SIZE = 16u << 20;

// Returns null so that callers can record the error and leave in one statement. The default reason
// suits bad content; file access problems pass their own.
std::shared_ptr<VersionsRegistry> Fail(RegistryLoadError* error, std::string message,
                                       RegistryLoadFailure reason = RegistryLoadFailure::Malformed) {
    if (error != nullptr) {
        *error = {reason, std::move(message)};
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<VersionsRegistry> VersionsRegistry::Load(const std::string& path, RegistryLoadError* error) {
    std::error_code code;
    // The error_code overload reports failure without throwing, and the size is known before any
    // content is read.
    const uintmax_t size = std::filesystem::file_size(path, code);
    // An absent file gets its own reason, so callers can tell it from one that exists but cannot
    // be read.
    if (code == std::errc::no_such_file_or_directory) {
        return Fail(error, path + ": not found", RegistryLoadFailure::NotFound);
    }
    if (code) {
        return Fail(error, path + ": " + code.message(), RegistryLoadFailure::Unreadable);
    }
    // A file of exactly 16,777,216 bytes still passes. A larger one is reported as Malformed, the
    // default reason.
    if (size > MAX_FILE_SIZE) {
        return Fail(error, path + ": too large for a versions registry");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail(error, path + ": cannot be read", RegistryLoadFailure::Unreadable);
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text, path, error);
}

std::shared_ptr<VersionsRegistry> VersionsRegistry::Parse(std::string_view json, const std::string& source,
                                                          RegistryLoadError* error) {
    Json::JsonError jsonError;
    const std::optional<nlohmann::json> parsed = Json::Parse(json, source, &jsonError);
    if (!parsed || !parsed->is_object()) {
        // Covers two cases: text that is not JSON, where the parser's message is added, and valid
        // JSON of another type, such as an array, where there is none.
        return Fail(error, source + ": not a JSON object" + (parsed ? "" : " (" + jsonError.message + ")"));
    }
    const nlohmann::json& document = *parsed;
    const auto versions = document.find("versions");
    if (versions == document.end() || !versions->is_array()) {
        return Fail(error, source + ": needs the list \"versions\"");
    }
    // An error in a later entry returns null and drops this registry, so a partly read list never
    // reaches the caller.
    auto registry = CreateEmpty();
    for (size_t i = 0; i < versions->size(); ++i) {
        const nlohmann::json& item = (*versions)[i];
        const std::string where = source + ": entry " + std::to_string(i);
        if (!item.is_object()) {
            return Fail(error, where + " is not an object");
        }
        const auto name = item.find("name");
        const auto hash = item.find("hash");
        const auto size = item.find("size");
        if (name == item.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            return Fail(error, where + " needs a \"name\"");
        }
        // A missing hash or size is accepted and gets a default below, but one present with the
        // wrong type, including JSON null, is refused.
        if (hash != item.end() && !hash->is_string()) {
            return Fail(error, where + " has a \"hash\" that is not a text");
        }
        if (size != item.end() && !size->is_number_integer()) {
            return Fail(error, where + " has a \"size\" that is not a whole number");
        }
        ManifestVersion entry;
        entry.name = name->get<std::string>();
        entry.hash = hash != item.end() ? hash->get<std::string>() : std::string();
        entry.size = size != item.end() ? size->get<int64_t>() : 0;
        // The file field is still empty, so FileName() builds the name from both name and hash.
        // Checking the result therefore covers both values read from the document.
        if (!BundleNames::IsPlainFileName(entry.FileName())) {
            return Fail(error, where + " names the manifest file '" + entry.FileName() +
                                   "', which is not a plain file name");
        }
        // Set replaces by name, so of two entries with the same name the later one wins but takes
        // the earlier one's position.
        registry->Set(std::move(entry));
    }
    return registry;
}

// Writes neither the file override nor the loaded manifest, so after a round trip the name follows
// the rule again and the manifest has to be loaded anew.
std::string VersionsRegistry::ToJson() const {
    nlohmann::json versions = nlohmann::json::array();
    for (const ManifestVersion& entry : entries_) {
        versions.push_back({{"name", entry.name}, {"hash", entry.hash}, {"size", entry.size}});
    }
    const nlohmann::json document = {{"versions", versions}};
    return document.dump() + "\n";
}

bool VersionsRegistry::Save(const std::string& path, std::string* error) const {
    try {
        // ToJson runs inside the try as well, because dump() throws on text that is not valid
        // UTF-8.
        AtomicFile::Write(path, ToJson());
        return true;
    } catch (const std::exception& e) {
        if (error != nullptr) {
            *error = e.what();
        }
        return false;
    }
}

// Names are compared with their letter case. A replacement swaps the whole entry, so a new one
// without a manifest takes the old one's bundles and assets out of the lookups.
void VersionsRegistry::Set(ManifestVersion entry) {
    for (ManifestVersion& existing : entries_) {
        if (existing.name == entry.name) {
            existing = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

// The pointer refers to the registry's own entry, so do not hold it across Set, which may
// overwrite that entry.
const ManifestVersion* VersionsRegistry::Find(std::string_view name) const {
    for (const ManifestVersion& entry : entries_) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// If two loaded manifests hold the same bundle name, the earlier entry wins. The bundle pointer
// points into its manifest, so the two are returned together.
BundleRef VersionsRegistry::FindBundle(std::string_view bundleName) const {
    for (const ManifestVersion& entry : entries_) {
        if (!entry.manifest) {
            continue;
        }
        if (const ManifestBundle* bundle = entry.manifest->FindBundle(bundleName)) {
            return {entry.manifest, bundle};
        }
    }
    return {};
}

AssetRef VersionsRegistry::FindAsset(std::string_view path) const {
    for (const ManifestVersion& entry : entries_) {
        if (!entry.manifest) {
            continue;
        }
        if (const ManifestAsset* asset = entry.manifest->FindAsset(path)) {
            return {entry.manifest, asset};
        }
    }
    return {};
}

// Results are grouped by entry and in path order only within each group. A path present in two
// manifests appears twice.
std::vector<AssetRef> VersionsRegistry::FindAssetsUnder(std::string_view directory) const {
    std::vector<AssetRef> found;
    for (const ManifestVersion& entry : entries_) {
        if (!entry.manifest) {
            continue;
        }
        for (const ManifestAsset* asset : entry.manifest->FindAssetsUnder(directory)) {
            found.push_back({entry.manifest, asset});
        }
    }
    return found;
}

// Accepts an asset path or a directory: "Assets/Lua" counts when some asset lies below it. The
// exact match comes first because it needs no list of results.
bool VersionsRegistry::ContainsAsset(std::string_view path) const {
    if (FindAsset(path)) {
        return true;
    }
    for (const ManifestVersion& entry : entries_) {
        if (entry.manifest && !entry.manifest->FindAssetsUnder(path).empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace Platform::Bundles
