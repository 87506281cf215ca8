// The query of an address as names to values, form-decoded ("+" a space, "%XY" a byte); a later name wins.
// For the platform's own readers of links; scripts have their own helper.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Platform {

class UrlQuery {
  public:
    UrlQuery() = delete;

    static std::map<std::string, std::string> Parse(std::string_view url);
    static std::string Decode(std::string_view text);
    // Percent-encodes everything but unreserved characters.
    static std::string Encode(std::string_view text);
};

}  // namespace Platform
