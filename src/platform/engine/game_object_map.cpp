/*
 * Maps string keys to scene object references and remembers the order in which the keys were
 * added. items_ answers lookups and order_ holds the same keys in sequence, so each change of the
 * key set must reach both. StaticType exposes the map to scripts under a dictionary's type name.
 */
#include "platform/engine/game_object_map.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/type_builder.h"

namespace Platform {

void GameObjectMap::Add(const std::string& key, Ref<GameObject> value) {
    // Checked before anything is touched, so a refused duplicate leaves both containers as they
    // were.
    if (items_.contains(key)) {
        throw System::ArgumentException(
            fmt::format("An item with the same key has already been added. Key: {}", key));
    }
    items_.emplace(key, std::move(value));
    order_.push_back(key);
}

bool GameObjectMap::ContainsValue(const Ref<GameObject>& value) const {
    // A reference that tests as empty is never reported as contained, even if an entry holds one.
    if (!value) {
        return false;
    }
    return std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return item.second == value; });
}

Ref<GameObject> GameObjectMap::Get(const std::string& key) const {
    const auto found = items_.find(key);
    if (found == items_.end()) {
        throw System::ArgumentException(
            fmt::format("The given key '{}' was not present in the dictionary.", key));
    }
    return found->second;
}

void GameObjectMap::Set(const std::string& key, Ref<GameObject> value) {
    // With keys a and b, setting a replaces its value and keeps its place, while setting c appends
    // it.
    const auto [at, added] = items_.insert_or_assign(key, std::move(value));
    if (added) {
        order_.push_back(key);
    }
}

bool GameObjectMap::Remove(const std::string& key) {
    if (items_.erase(key) == 0) {
        return false;
    }
    // The search must succeed, as erasing end() is undefined; it does because a key in items_ is
    // also in order_.
    order_.erase(std::find(order_.begin(), order_.end(), key));
    return true;
}

void GameObjectMap::Clear() {
    items_.clear();
    order_.clear();
}

// Returns copies in key order, so later changes to the map do not alter the list.
std::vector<Ref<GameObject>> GameObjectMap::Values() const {
    std::vector<Ref<GameObject>> values;
    values.reserve(order_.size());
    for (const std::string& key : order_) {
        values.push_back(items_.at(key));
    }
    return values;
}

// Through the indexer, reading an absent key throws while assigning to one adds it.
const TypeInfo& GameObjectMap::StaticType() {
    using M = GameObjectMap;
    static const TypeInfo type =
        TypeBuilder<M>("System.Collections.Generic.Dictionary`2[System.String,Engine.GameObject]")
            .Constructor<>()
            .Property("Count", &M::Count)
            .Property("Keys", [](const M& map) { return map.Keys(); })
            .Property("Values", &M::Values)
            .Indexer([](const M& map, std::string key) { return map.Get(key); },
                     [](M& map, std::string key, Ref<GameObject> value) { map.Set(key, std::move(value)); })
            .Method("Add", &M::Add)
            .Method("ContainsKey", &M::ContainsKey)
            .Method("ContainsValue", &M::ContainsValue)
            .Method("Remove", &M::Remove)
            .Method("Clear", &M::Clear)
            .Build();
    return type;
}

}  // namespace Platform
