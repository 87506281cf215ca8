// Engine objects that live outside scenes (textures, sprites, materials): made at run time or loaded, and
// kept until they are destroyed (Object::Destroy) or the engine stops. An asset may carry a name, by which
// scene files and scripts find it; a name that nobody registered is asked of the resolver a higher layer
// sets (the bundles), then of the type's own built-ins (a material named after a built-in shader).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class Object;
class TypeInfo;

class AssetStore {
  public:
    using Resolver = std::function<std::shared_ptr<Object>(const TypeInfo& type, std::string_view name)>;

    AssetStore() = default;
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // Keeps `asset` alive from now on; returns it.
    template <typename T>
    T* Adopt(std::shared_ptr<T> asset) {
        T* raw = asset.get();
        AdoptObject(std::move(asset), {});
        return raw;
    }
    // Keeps `asset` under `name`; the newest asset of a name and type is the one found.
    void Register(std::string name, std::shared_ptr<Object> asset);
    // The asset of `type` (or a subtype) called `name`, or null when neither the store, the resolver nor the
    // type's built-ins know one.
    Object* Find(const TypeInfo& type, std::string_view name);
    template <typename T>
    T* Find(std::string_view name) {
        return dynamic_cast<T*>(Find(T::StaticType(), name));
    }
    void Release(const Object* asset);
    // Marks every asset destroyed and lets go of them.
    void Clear();
    size_t Count() const { return entries_.size(); }

    // Set by whoever can load named assets (the resource layer); null: none.
    static void SetResolver(Resolver resolver);

  private:
    struct Entry {
        std::string name;
        std::shared_ptr<Object> object;
    };
    void AdoptObject(std::shared_ptr<Object> asset, std::string name);
    Object* FindRegistered(const TypeInfo& type, std::string_view name) const;

    std::vector<Entry> entries_;
};

}  // namespace Platform
