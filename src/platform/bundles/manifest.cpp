/*
 * Builds an immutable manifest of bundles and assets from JSON or from ready lists, and answers
 * lookups by name, path and directory. Parse checks only the JSON's shape and types and then goes
 * through Create, so both ways in meet the same checks of content in Index. Index also fills the
 * lookup tables, which hold positions in the two lists rather than copies. The pointers that
 * lookups return therefore point into the manifest and are valid only while it lives.
 */
#include "platform/bundles/manifest.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/bundles/bundle_names.h"
#include "platform/json/json_reader.h"

namespace Platform::Bundles {
namespace {

// Accepts an empty text as well, since all_of holds for no characters; a bundle listed without a
// hash depends on that. The length is only capped, not matched to a particular digest.
bool IsHexDigest(std::string_view text) {
    return text.size() <= 128 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Returns false in every case, so a check can report and fail in one statement; a null `error`
// drops the reason.
bool SetError(std::string* error, std::string reason) {
    if (error != nullptr) {
        *error = std::move(reason);
    }
    return false;
}

// The pointer refers into `object` and is good only as long as that document is neither changed
// nor destroyed.
const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// On failure `out` may be partly filled, for example with the dependencies before a bad one; Parse
// then drops the whole list.
bool ReadBundle(const nlohmann::json& item, size_t index, ManifestBundle& out, std::string& reason) {
    const std::string where = "bundle " + std::to_string(index);
    if (!item.is_object()) {
        reason = where + " is not an object";
        return false;
    }
    const nlohmann::json* name = Member(item, "name");
    const nlohmann::json* file = Member(item, "file");
    const nlohmann::json* hash = Member(item, "hash");
    const nlohmann::json* size = Member(item, "size");
    const nlohmann::json* dependencies = Member(item, "dependencies");
    // Name and file are required. The other three members may be left out, but when present they
    // must have the right type, so a JSON null is refused too.
    if (name == nullptr || !name->is_string() || file == nullptr || !file->is_string()) {
        reason = where + " needs the texts \"name\" and \"file\"";
        return false;
    }
    if (hash != nullptr && !hash->is_string()) {
        reason = where + " has a \"hash\" that is not a text";
        return false;
    }
    if (size != nullptr && !size->is_number_integer()) {
        reason = where + " has a \"size\" that is not a whole number";
        return false;
    }
    if (dependencies != nullptr && !dependencies->is_array()) {
        reason = where + " has \"dependencies\" that are not a list";
        return false;
    }
    out.name = name->get<std::string>();
    out.file = file->get<std::string>();
    out.hash = hash != nullptr ? hash->get<std::string>() : std::string();
    // A whole number above INT64_MAX turns negative in this conversion, and Index then refuses it
    // as a negative size.
    out.size = size != nullptr ? size->get<int64_t>() : 0;
    if (dependencies != nullptr) {
        for (const nlohmann::json& dependency : *dependencies) {
            if (!dependency.is_number_integer()) {
                reason = where + " has a dependency that is not an index";
                return false;
            }
            const int64_t value = dependency.get<int64_t>();
            // Checked before the cast to int, which could otherwise turn 4294967296 into 0 and
            // quietly name the first bundle. Whether the index lies within the list is left to
            // Index, because later bundles may be referred to.
            if (value < 0 || value > INT32_MAX) {
                reason = where + " has the dependency index " + std::to_string(value) + " out of range";
                return false;
            }
            out.dependencies.push_back(static_cast<int>(value));
        }
    }
    return true;
}

bool ReadAsset(const nlohmann::json& item, size_t index, ManifestAsset& out, std::string& reason) {
    const std::string where = "asset " + std::to_string(index);
    if (!item.is_object()) {
        reason = where + " is not an object";
        return false;
    }
    const nlohmann::json* path = Member(item, "path");
    const nlohmann::json* bundle = Member(item, "bundle");
    if (path == nullptr || !path->is_string() || bundle == nullptr || !bundle->is_number_integer()) {
        reason = where + " needs a text \"path\" and an index \"bundle\"";
        return false;
    }
    const int64_t bundleIndex = bundle->get<int64_t>();
    // The same guard against narrowing as for dependencies; Index compares the value with the
    // number of bundles.
    if (bundleIndex < 0 || bundleIndex > INT32_MAX) {
        reason = where + " has the bundle index " + std::to_string(bundleIndex) + " out of range";
        return false;
    }
    out.path = path->get<std::string>();
    out.bundle = static_cast<int>(bundleIndex);
    return true;
}

}  // namespace

std::shared_ptr<const Manifest> Manifest::Parse(std::string_view json, const std::string& source,
                                                std::string* error) {
    // Puts the source in front of each reason, so that an error tells which manifest it came from.
    const auto fail = [&](const std::string& reason) -> std::shared_ptr<const Manifest> {
        SetError(error, source + ": " + reason);
        return nullptr;
    };
    Json::JsonError jsonError;
    std::optional<nlohmann::json> parsed = Json::Parse(json, source, &jsonError);
    if (!parsed || !parsed->is_object()) {
        // The parser's message is added only when parsing itself failed; valid JSON of another
        // kind, such as a list, has none.
        return fail("the manifest is not a JSON object" + (parsed ? "" : " (" + jsonError.message + ")"));
    }
    nlohmann::json& document = *parsed;
    const nlohmann::json* format = Member(document, "format");
    // Tested before the lists, so a manifest of another format is reported as that and not as one
    // with missing members.
    if (format == nullptr || !format->is_number_integer() || format->get<int64_t>() != FORMAT) {
        return fail("unsupported manifest format (expected \"format\": " + std::to_string(FORMAT) + ")");
    }
    const nlohmann::json* bundles = Member(document, "bundles");
    const nlohmann::json* assets = Member(document, "assets");
    if (bundles == nullptr || !bundles->is_array() || assets == nullptr || !assets->is_array()) {
        return fail("the manifest needs the lists \"bundles\" and \"assets\"");
    }
    // Sized up front so that each entry keeps its JSON position, which is what dependency and
    // bundle indices count.
    std::vector<ManifestBundle> bundleList(bundles->size());
    std::vector<ManifestAsset> assetList(assets->size());
    std::string reason;
    for (size_t i = 0; i < bundleList.size(); ++i) {
        if (!ReadBundle((*bundles)[i], i, bundleList[i], reason)) {
            return fail(reason);
        }
    }
    for (size_t i = 0; i < assetList.size(); ++i) {
        if (!ReadAsset((*assets)[i], i, assetList[i], reason)) {
            return fail(reason);
        }
    }
    std::shared_ptr<const Manifest> manifest = Create(std::move(bundleList), std::move(assetList), &reason);
    if (!manifest) {
        return fail(reason);
    }
    return manifest;
}

std::shared_ptr<const Manifest> Manifest::Create(std::vector<ManifestBundle> bundles,
                                                 std::vector<ManifestAsset> assets, std::string* error) {
    auto manifest = std::make_shared<Manifest>(Key{});
    manifest->bundles_ = std::move(bundles);
    manifest->assets_ = std::move(assets);
    // Nobody else holds the object yet, so a manifest that fails halfway through indexing is never
    // seen by a caller.
    if (!manifest->Index(error)) {
        return nullptr;
    }
    return manifest;
}

// Checks every entry and fills the lookup tables as it goes, stopping at the first problem. It
// expects empty tables, because a name left from an earlier run would count as listed twice.
bool Manifest::Index(std::string* error) {
    for (size_t i = 0; i < bundles_.size(); ++i) {
        const ManifestBundle& bundle = bundles_[i];
        const std::string where = "bundle " + std::to_string(i) + " ('" + bundle.name + "')";
        if (!BundleNames::IsPlainFileName(bundle.name)) {
            return SetError(error, where + ": the name is not a plain file name");
        }
        if (!BundleNames::IsPlainFileName(bundle.file)) {
            return SetError(error, where + ": the file '" + bundle.file + "' is not a plain file name");
        }
        if (!IsHexDigest(bundle.hash)) {
            return SetError(error, where + ": the hash is not hexadecimal");
        }
        if (bundle.size < 0) {
            return SetError(error, where + ": negative size");
        }
        for (const int dependency : bundle.dependencies) {
            // DependenciesOf indexes the list without a check of its own and relies on this one.
            // With 3 bundles, 0 to 2 pass and 3 is refused.
            if (dependency < 0 || static_cast<size_t>(dependency) >= bundles_.size()) {
                return SetError(error,
                                where + ": dependency index " + std::to_string(dependency) + " out of range");
            }
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated name
        // shows.
        if (!bundleByName_.emplace(bundle.name, i).second) {
            return SetError(error, where + ": the name is listed twice");
        }
    }
    for (size_t i = 0; i < assets_.size(); ++i) {
        const ManifestAsset& asset = assets_[i];
        const std::string where = "asset " + std::to_string(i) + " ('" + asset.path + "')";
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        if (!BundleNames::IsAssetPath(asset.path) || asset.path.rfind("Assets/", 0) != 0) {
            return SetError(error, where + ": not an asset path below Assets/");
        }
        if (asset.bundle < 0 || static_cast<size_t>(asset.bundle) >= bundles_.size()) {
            return SetError(error,
                            where + ": bundle index " + std::to_string(asset.bundle) + " out of range");
        }
        if (!assetByPath_.emplace(asset.path, i).second) {
            return SetError(error, where + ": the path is listed twice");
        }
    }
    assetsInPathOrder_.resize(assets_.size());
    for (size_t i = 0; i < assets_.size(); ++i) {
        assetsInPathOrder_[i] = i;
    }
    // Sorts positions, not the assets themselves, so the tables built above stay right.
    // FindAssetsUnder needs this order for its binary search.
    std::sort(assetsInPathOrder_.begin(), assetsInPathOrder_.end(),
              [this](size_t a, size_t b) { return assets_[a].path < assets_[b].path; });
    return true;
}

// Writes the members that Parse reads, including an empty hash, a zero size or an empty dependency
// list, which Parse accepts.
std::string Manifest::ToJson() const {
    nlohmann::json bundles = nlohmann::json::array();
    for (const ManifestBundle& bundle : bundles_) {
        bundles.push_back({{"name", bundle.name},
                           {"file", bundle.file},
                           {"hash", bundle.hash},
                           {"size", bundle.size},
                           {"dependencies", bundle.dependencies}});
    }
    nlohmann::json assets = nlohmann::json::array();
    for (const ManifestAsset& asset : assets_) {
        assets.push_back({{"path", asset.path}, {"bundle", asset.bundle}});
    }
    const nlohmann::json document = {{"format", FORMAT}, {"bundles", bundles}, {"assets", assets}};
    return document.dump() + "\n";
}

const ManifestBundle* Manifest::FindBundle(std::string_view name) const {
    const auto it = bundleByName_.find(name);
    return it == bundleByName_.end() ? nullptr : &bundles_[it->second];
}

const ManifestAsset* Manifest::FindAsset(std::string_view path) const {
    const auto it = assetByPath_.find(path);
    return it == assetByPath_.end() ? nullptr : &assets_[it->second];
}

// Finds assets at any depth below the directory, in path order. Trailing slashes do not matter,
// and an empty directory or one of slashes alone gives an empty result.
std::vector<const ManifestAsset*> Manifest::FindAssetsUnder(std::string_view directory) const {
    while (!directory.empty() && directory.back() == '/') {
        directory.remove_suffix(1);
    }
    std::vector<const ManifestAsset*> found;
    if (directory.empty()) {
        return found;
    }
    // The closing slash keeps siblings out: "Assets/UI/" matches "Assets/UI/a.png" but not
    // "Assets/UI2/b.png".
    const std::string prefix = std::string(directory) + "/";
    // In sorted order all paths sharing a prefix lie side by side, and none sorts before the
    // prefix itself. The search finds the first of them, and the loop ends at the first path that
    // no longer matches.
    auto it = std::lower_bound(
        assetsInPathOrder_.begin(), assetsInPathOrder_.end(), prefix,
        [this](size_t index, const std::string& value) { return assets_[index].path < value; });
    for (; it != assetsInPathOrder_.end() && assets_[*it].path.compare(0, prefix.size(), prefix) == 0; ++it) {
        found.push_back(&assets_[*it]);
    }
    return found;
}

// Gives the direct dependencies only, in listed order. `bundle` must come from this manifest,
// because its indices are positions in this manifest's own list.
std::vector<const ManifestBundle*> Manifest::DependenciesOf(const ManifestBundle& bundle) const {
    std::vector<const ManifestBundle*> dependencies;
    dependencies.reserve(bundle.dependencies.size());
    for (const int index : bundle.dependencies) {
        dependencies.push_back(&bundles_[index]);
    }
    return dependencies;
}

}  // namespace Platform::Bundles
