/*
 * Finds an asset's bytes in the installed bundles and turns named pictures into textures and
 * sprites for the engine. Install hooks Resolve into the asset store; a texture is read and
 * decoded directly, while a sprite asks the store for its texture and adds the shape from a small
 * JSON text. Reading takes one of two ways, depending on whether the resource manager is
 * initialized: a request to AssetBundles, or a bundle file opened for this one read. The second
 * way keeps the manifest it found between calls, and Reset drops it.
 */
#include "resources/bundle_asset_source.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/bundles/asset_bundle.h"
#include "platform/bundles/asset_bundles.h"
#include "platform/engine/asset_store.h"
#include "platform/engine/debug.h"
#include "platform/engine/engine.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture2d.h"
#include "platform/engine/type_info.h"
#include "platform/json/json_reader.h"
#include "resources/res_bundle_handler.h"
#include "resources/res_manager.h"

namespace Framework {

using Platform::Bundles::AssetBundle;
using Platform::Bundles::AssetBundles;
using Platform::Bundles::ManifestVersion;

void BundleAssetSource::Install() {
    Platform::AssetStore::SetResolver(&BundleAssetSource::Resolve);
}

// Both fields go together: clearing the manifest alone would leave looked_ set, and
// InstalledManifest would go on answering with null.
void BundleAssetSource::Reset() {
    manifest_.reset();
    looked_ = false;
}

std::string BundleAssetSource::AssetPath(std::string_view name) {
    // A name that already has the prefix stays as it is, so a path can be passed through twice:
    // "UI/a.png" becomes "Assets/UI/a.png" and then no longer changes.
    return name.starts_with("Assets/") ? std::string(name) : "Assets/" + std::string(name);
}

std::optional<std::vector<uint8_t>> BundleAssetSource::Read(std::string_view name) {
    std::optional<std::vector<uint8_t>> bytes = ReadIfPresent(name);
    if (!bytes) {
        Platform::Debug::LogError("Asset '" + AssetPath(name) + "': not in the installed bundles");
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> BundleAssetSource::ReadIfPresent(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    const std::string path = AssetPath(name);
    if (ResManager::Initialized()) {
        // A later stop of the manager (a reboot) reads the installed manifest afresh: an update may have
        // replaced it.
        Reset();
        return ReadRunning(path);
    }
    return ReadBeforeStart(path);
}

std::optional<std::vector<uint8_t>> BundleAssetSource::ReadRunning(const std::string& path) {
    const auto request = AssetBundles::LoadAsset(path);
    if (!request) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes;
    // The bytes are copied into a vector of our own before the request is released, so the result
    // does not depend on the request or its asset.
    if (const auto asset = request->GetAsset(); asset && request->Succeeded()) {
        bytes.emplace(asset->Bytes().begin(), asset->Bytes().end());
    }
    // Reached after a failed load as well, so each request obtained here is given back.
    request->Release();
    return bytes;
}

const Platform::Bundles::Manifest* BundleAssetSource::InstalledManifest() {
    if (looked_) {
        return manifest_.get();
    }
    // Set before the search, so a failed search is remembered too: later calls return null at
    // once, without trying the files or logging again, until Reset.
    looked_ = true;
    // Both candidates are made before the loop begins, so the package's version is created even
    // when the recorded one loads.
    for (std::optional<ManifestVersion> entry :
         {ResManager::LoadManifestVersion(), ResManager::CreateManifestVersionFromPackage()}) {
        std::string path;
        // A version that is absent or has no local file is passed over silently; only a file that
        // is found but does not load earns a warning, and the next candidate still gets its turn.
        if (!entry || !ResBundleHandler::TryGetLocalPath(entry->FileName(), path, 0)) {
            continue;
        }
        std::string error;
        if (entry->LoadManifest(path, &error)) {
            // The shared pointer keeps the manifest alive after the entry is gone. Callers get a
            // plain pointer that must not be used past a Reset.
            manifest_ = entry->manifest;
            return manifest_.get();
        }
        Platform::Debug::LogWarning("Bundle assets: the manifest " + path + " is refused: " + error);
    }
    return nullptr;
}

std::optional<std::vector<uint8_t>> BundleAssetSource::ReadBeforeStart(const std::string& path) {
    const Platform::Bundles::Manifest* manifest = InstalledManifest();
    const Platform::Bundles::ManifestAsset* asset = manifest != nullptr ? manifest->FindAsset(path) : nullptr;
    if (asset == nullptr) {
        return std::nullopt;
    }
    // The manifest leads from the asset to its bundle, and the bundle's entry gives the file to
    // look for, its size, and the name used to find where the data starts in it.
    const Platform::Bundles::ManifestBundle& bundle = manifest->BundleOf(*asset);
    std::string file;
    if (!ResBundleHandler::TryGetLocalPath(bundle.file, file, bundle.size)) {
        return std::nullopt;
    }
    std::string error;
    const auto opened =
        AssetBundle::LoadFromFile(file, AssetBundles::FindDataOffset(file, bundle.name), &error);
    if (!opened) {
        Platform::Debug::LogError("Bundle assets: " + error);
        return std::nullopt;
    }
    // Read before the unload on the next line. The bundle is opened and closed for each asset, so
    // no open bundle is kept from one read to the next.
    std::optional<std::vector<uint8_t>> bytes = opened->ReadBytes(path);
    opened->Unload(true);
    return bytes;
}

std::shared_ptr<Platform::Object> BundleAssetSource::Resolve(const Platform::TypeInfo& type,
                                                             std::string_view name) {
    // Sprites and textures, with their subclasses, are served; another type gets null without a
    // log line.
    const bool sprite = type.IsSameOrSubclassOf(Platform::Sprite::StaticType());
    if (!sprite && !type.IsSameOrSubclassOf(Platform::Texture2D::StaticType())) {
        return nullptr;
    }
    Platform::Engine* engine = Platform::Engine::CurrentOrNull();
    // Tested before either branch, because MakeSprite goes on to use Engine::Current().
    if (engine == nullptr) {
        return nullptr;
    }
    if (sprite) {
        return MakeSprite(name);
    }
    // Read has already logged a missing asset, so null is enough here.
    const std::optional<std::vector<uint8_t>> bytes = Read(name);
    if (!bytes) {
        return nullptr;
    }
    Platform::Texture2D* texture = Platform::Texture2D::Decode(*bytes, std::string(name));
    return texture != nullptr ? texture->shared_from_this() : nullptr;
}

namespace {

// What a sprite gets when its text is absent or wrong: no border and 100 pixels per unit.
struct SpriteShape {
    Platform::Vector4 border;
    float pixelsPerUnit = 100;
};

// The sprite's description beside its picture; a malformed one is logged and the defaults hold.
SpriteShape ReadShape(std::string_view name, const std::optional<std::vector<uint8_t>>& text) {
    SpriteShape shape;
    if (!text) {
        return shape;
    }
    const std::string source = std::string(name) + ".sprite";
    Platform::Json::JsonError error;
    const std::string_view json(reinterpret_cast<const char*>(text->data()), text->size());
    const std::optional<nlohmann::json> document = Platform::Json::Parse(json, source, &error, 4);
    // Anything that is not a number reads as -1, which the range tests below refuse, so a string
    // such as "12" is never converted.
    const auto number = [](const nlohmann::json& value) {
        return value.is_number() ? value.get<double>() : -1.0;
    };
    // Two failures share this branch: text that does not parse, reported with the parser's
    // message, and valid JSON of another kind, such as a list.
    if (!document || !document->is_object()) {
        Platform::Debug::LogError("Sprite '" + std::string(name) +
                                  "': " + (document ? source + ": not an object" : error.message));
        return shape;
    }
    if (const auto border = document->find("border"); border != document->end()) {
        // The kind and the count are tested first, so the four elements can be indexed below. One
        // bad size rejects the whole border, but pixelsPerUnit is still read.
        if (!border->is_array() || border->size() != 4 ||
            !std::all_of(border->begin(), border->end(),
                         [&](const auto& v) { return number(v) >= 0 && number(v) < 1e6; })) {
            Platform::Debug::LogError("Sprite '" + std::string(name) + "': " + source +
                                      ": border is four sizes of 0 or more");
        } else {
            shape.border = {
                static_cast<float>(number((*border)[0])), static_cast<float>(number((*border)[1])),
                static_cast<float>(number((*border)[2])), static_cast<float>(number((*border)[3]))};
        }
    }
    if (const auto ppu = document->find("pixelsPerUnit"); ppu != document->end()) {
        // 200 is taken; 0, -5 or a string is logged and leaves 100 in place.
        if (number(*ppu) > 0 && number(*ppu) < 1e6) {
            shape.pixelsPerUnit = static_cast<float>(number(*ppu));
        } else {
            Platform::Debug::LogError("Sprite '" + std::string(name) + "': " + source +
                                      ": pixelsPerUnit is a positive number");
        }
    }
    return shape;
}

}  // namespace

std::shared_ptr<Platform::Object> BundleAssetSource::MakeSprite(std::string_view name) {
    // The picture is fetched by name from the engine's asset store rather than decoded here;
    // without it there is no sprite.
    Platform::Texture2D* texture = Platform::Engine::Current().Assets().Find<Platform::Texture2D>(name);
    if (texture == nullptr) {
        return nullptr;
    }
    const Platform::Rect whole{0, 0, static_cast<float>(texture->Width()),
                               static_cast<float>(texture->Height())};
    // For "UI/Boot/background.png" this reads "Assets/UI/Boot/background.png.sprite". The text is
    // optional, hence the read that does not log when it is missing.
    const SpriteShape shape = ReadShape(name, ReadIfPresent(std::string(name) + ".sprite"));
    try {
        return Platform::Sprite::Create(texture, whole, {0.5f, 0.5f}, shape.pixelsPerUnit, shape.border)
            ->shared_from_this();
    } catch (const std::exception& e) {
        // Borders wider than the picture.
        Platform::Debug::LogError("Sprite '" + std::string(name) + "': " + e.what());
        // Tried again without the border but with the same pixels per unit, so a bad border costs
        // the nine-slice and not the picture. This call stands outside the try, so an exception
        // from it reaches the caller.
        return Platform::Sprite::Create(texture, whole, {0.5f, 0.5f}, shape.pixelsPerUnit)
            ->shared_from_this();
    }
}

}  // namespace Framework
