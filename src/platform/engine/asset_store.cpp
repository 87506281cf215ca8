/*
 * Holds shared ownership of assets in one list and finds them by name and type. Find tries the
 * list, then the resolver, then the type's own factory, and registers what it obtains so that the
 * next lookup ends at the list. The resolver is static, so it is shared by every store and
 * survives Clear.
 */
#include "platform/engine/asset_store.h"

#include <algorithm>
#include <exception>

#include "platform/engine/debug.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace Platform {
namespace {

AssetStore::Resolver& GlobalResolver() {
    static AssetStore::Resolver resolver;
    return resolver;
}

}  // namespace

void AssetStore::SetResolver(Resolver resolver) {
    GlobalResolver() = std::move(resolver);
}

void AssetStore::AdoptObject(std::shared_ptr<Object> asset, std::string name) {
    if (!asset) {
        return;
    }
    entries_.push_back(Entry{std::move(name), std::move(asset)});
}

void AssetStore::Register(std::string name, std::shared_ptr<Object> asset) {
    if (!asset) {
        return;
    }
    // An asset that already has a name keeps it; lookups go by the entry's name, which may differ.
    if (asset->Name().empty()) {
        asset->SetName(name);
    }
    AdoptObject(std::move(asset), std::move(name));
}

Object* AssetStore::FindRegistered(const TypeInfo& type, std::string_view name) const {
    // Newest first, so a later registration hides an earlier one, which shows again once the later
    // is destroyed.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->name == name && !it->object->IsDestroyed() &&
            it->object->GetTypeInfo().IsSameOrSubclassOf(type)) {
            return it->object.get();
        }
    }
    return nullptr;
}

Object* AssetStore::Find(const TypeInfo& type, std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    if (Object* found = FindRegistered(type, name)) {
        return found;
    }
    std::shared_ptr<Object> made;
    if (const Resolver& resolver = GlobalResolver()) {
        try {
            made = resolver(type, name);
        } catch (const std::exception& e) {
            // A throwing resolver counts as finding nothing, so the type's factory still gets its
            // turn.
            Debug::LogException(e);
        }
    }
    if (!made && type.makeNamedAsset != nullptr) {
        made = type.makeNamedAsset(name);
    }
    // A resolver result of the wrong type ends the search with null; the factory is not tried
    // after it.
    if (!made || !made->GetTypeInfo().IsSameOrSubclassOf(type)) {
        return nullptr;
    }
    Object* raw = made.get();
    Register(std::string(name), std::move(made));
    return raw;
}

void AssetStore::Release(const Object* asset) {
    std::erase_if(entries_, [asset](const Entry& e) { return e.object.get() == asset; });
}

void AssetStore::Clear() {
    // Swapped out first, so a destructor that reaches this store finds it already empty.
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (Entry& entry : entries) {
        entry.object->destroyed_ = true;
    }
}

}  // namespace Platform
