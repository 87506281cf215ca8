// An ordered list of HTTP header fields whose names compare ignoring case, as HTTP defines them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

class HttpHeaders {
  public:
    using Field = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields) : fields_(fields) {}

    // Appends a field; an existing one of the same name stays (HTTP allows repeats).
    void Add(std::string name, std::string value);
    // Replaces every field of that name by one with `value`.
    void Set(const std::string& name, std::string value);
    void Remove(std::string_view name);
    // The first field of that name; nothing when absent.
    std::optional<std::string> Get(std::string_view name) const;
    bool Has(std::string_view name) const { return Get(name).has_value(); }
    // Every value of that name in order, joined by ", " as HTTP folds repeated fields.
    std::optional<std::string> GetJoined(std::string_view name) const;

    const std::vector<Field>& Fields() const { return fields_; }
    size_t Size() const { return fields_.size(); }
    bool Empty() const { return fields_.empty(); }
    void Clear() { fields_.clear(); }

    static bool NamesEqual(std::string_view a, std::string_view b);

  private:
    std::vector<Field> fields_;
};

}  // namespace Platform
