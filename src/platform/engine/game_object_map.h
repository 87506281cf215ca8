// A map from text keys to scene objects for scripts
// ("System.Collections.Generic.Dictionary`2[System.String,Engine.GameObject]"). Values are weak: an
// object destroyed while in the map reads as nothing, and its key stays until removed. Keys list in the
// order they were added. Held by scripts under shared ownership; one thread at a time.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace Platform {

class TypeInfo;

class GameObjectMap {
  public:
    static const TypeInfo& StaticType();

    int Count() const { return static_cast<int>(order_.size()); }
    // System::ArgumentException when the key is there already.
    void Add(const std::string& key, Ref<GameObject> value);
    bool ContainsKey(const std::string& key) const { return items_.contains(key); }
    // Compares live objects; nothing matches a destroyed or missing value.
    bool ContainsValue(const Ref<GameObject>& value) const;
    // System::ArgumentException when the key is not there.
    Ref<GameObject> Get(const std::string& key) const;
    // Adds or replaces.
    void Set(const std::string& key, Ref<GameObject> value);
    bool Remove(const std::string& key);
    void Clear();
    const std::vector<std::string>& Keys() const { return order_; }
    std::vector<Ref<GameObject>> Values() const;

  private:
    std::unordered_map<std::string, Ref<GameObject>> items_;
    std::vector<std::string> order_;
};

}  // namespace Platform
