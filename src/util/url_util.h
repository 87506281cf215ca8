// Reads and builds URL query strings: splitting a query into names and values (deep-link parameters) and
// appending encoded parameters to an address. Pure functions, safe from any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Framework {

class UrlUtil {
  public:
    using QueryMap = std::map<std::string, std::string>;
    // Parameters in the order they are to appear.
    using QueryList = std::vector<std::pair<std::string, std::string>>;

    UrlUtil() = delete;

    // The text after the first "?" up to the next "#"; empty without a "?".
    static std::string ExtractQuery(std::string_view url);
    // Parts joined by "&"; a part without "=" is a name with an empty value; parts with an empty name
    // are skipped; a later name replaces an earlier one.
    static QueryMap ParseQueryString(std::string_view query);
    static QueryMap ParseUrlQuery(std::string_view url);

    // name=value pairs joined by "&", both percent-encoded (everything but letters, digits and "-_.~");
    // entries with an empty name are left out.
    static std::string BuildQueryString(const QueryMap& map);
    static std::string BuildQueryString(const QueryList& list);
    // The base with the query appended before its fragment, with "?" or, when the base already has a
    // query, "&".
    static std::string BuildUrlQuery(std::string_view baseUrl, const QueryMap& map);
    static std::string BuildUrlQuery(std::string_view baseUrl, const QueryList& list);

    // "+" as a space, then %XX escapes as UTF-8 bytes; an escape that is malformed or would not form
    // UTF-8 stays as written.
    static std::string Decode(std::string_view text);
    static std::string Encode(std::string_view text);

  private:
    template <typename Entries>
    static std::string BuildQuery(const Entries& entries);
    static std::string AppendQuery(std::string_view baseUrl, const std::string& query);
};

}  // namespace Framework
