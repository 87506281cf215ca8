// A map from text to text that keeps its keys in the order they were first added, as the scripts' dictionary
// does: a query string or an event's parameters built from one come out in the order the script wrote them.
// Lookups are linear, which suits the handful of entries such maps carry.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Framework {

class OrderedStringMap {
  public:
    using Entry = std::pair<std::string, std::string>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;

    OrderedStringMap() = default;
    // Later entries of a repeated key replace the value, keeping the first place.
    OrderedStringMap(std::initializer_list<Entry> entries);
    explicit OrderedStringMap(const std::map<std::string, std::string>& sorted);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }

    const_iterator find(std::string_view key) const;
    iterator find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != end(); }
    // A missing key is added at the end with an empty value.
    std::string& operator[](const std::string& key);
    // False, changing nothing, when the key is there already.
    bool emplace(const std::string& key, const std::string& value);
    void insert_or_assign(const std::string& key, const std::string& value);
    size_t erase(std::string_view key);
    void clear() { entries_.clear(); }

    const std::vector<Entry>& Entries() const { return entries_; }
    std::map<std::string, std::string> Sorted() const { return {entries_.begin(), entries_.end()}; }

    friend bool operator==(const OrderedStringMap&, const OrderedStringMap&) = default;

  private:
    std::vector<Entry> entries_;
};

}  // namespace Framework
