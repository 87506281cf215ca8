#include "util/ordered_string_map.h"

#include <algorithm>

namespace Framework {

OrderedStringMap::OrderedStringMap(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
        insert_or_assign(entry.first, entry.second);
    }
}

OrderedStringMap::OrderedStringMap(const std::map<std::string, std::string>& sorted)
    : entries_(sorted.begin(), sorted.end()) {}

OrderedStringMap::const_iterator OrderedStringMap::find(std::string_view key) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
}

OrderedStringMap::iterator OrderedStringMap::find(std::string_view key) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
}

std::string& OrderedStringMap::operator[](const std::string& key) {
    if (const auto found = find(key); found != end()) {
        return found->second;
    }
    return entries_.emplace_back(key, std::string()).second;
}

bool OrderedStringMap::emplace(const std::string& key, const std::string& value) {
    if (contains(key)) {
        return false;
    }
    entries_.emplace_back(key, value);
    return true;
}

void OrderedStringMap::insert_or_assign(const std::string& key, const std::string& value) {
    (*this)[key] = value;
}

size_t OrderedStringMap::erase(std::string_view key) {
    const auto found = find(key);
    if (found == end()) {
        return 0;
    }
    entries_.erase(found);
    return 1;
}

}  // namespace Framework
