#include "util/string_map_script_type.h"

#include <vector>

#include "base/exceptions.h"

namespace Framework {

const Platform::TypeInfo& StringMapScriptType() {
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<StringMap>(
            "System.Collections.Generic.Dictionary`2[System.String,System.String]")
            .Constructor([] { return StringMap{}; })
            .Property("Count", [](const StringMap& map) { return static_cast<int>(map.size()); })
            .Property("Keys",
                      [](const StringMap& map) {
                          std::vector<std::string> keys;
                          keys.reserve(map.size());
                          for (const auto& [key, value] : map) {
                              keys.push_back(key);
                          }
                          return keys;
                      })
            .Property("Values",
                      [](const StringMap& map) {
                          std::vector<std::string> values;
                          values.reserve(map.size());
                          for (const auto& [key, value] : map) {
                              values.push_back(value);
                          }
                          return values;
                      })
            .Indexer(
                [](const StringMap& map, const std::string& key) {
                    const auto found = map.find(key);
                    if (found == map.end()) {
                        throw System::ArgumentException("The given key '" + key +
                                                        "' was not present in the dictionary.");
                    }
                    return found->second;
                },
                [](StringMap& map, const std::string& key, const std::string& value) { map[key] = value; })
            .Method("ContainsKey",
                    [](const StringMap& map, const std::string& key) { return map.contains(key); })
            .Method("Add",
                    [](StringMap& map, const std::string& key, const std::string& value) {
                        if (!map.emplace(key, value)) {
                            throw System::ArgumentException(
                                "An item with the same key has already been added. Key: " + key);
                        }
                    })
            .Method("Remove", [](StringMap& map, const std::string& key) { return map.erase(key) > 0; })
            .Method("Clear", [](StringMap& map) { map.clear(); })
            .Build();
    return type;
}

}  // namespace Framework
