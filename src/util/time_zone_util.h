// Which countries use a time zone, by IANA zone name (aliases included), for comparing a device's clock
// with other evidence of where it is. The table is built into the program (time_zone_table.cpp, generated
// by scripts/gen_time_zone_table.py) and parsed once on first use; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Framework {

class TimeZoneUtil {
  public:
    using CountrySet = std::unordered_set<std::string>;
    using ZoneMap = std::unordered_map<std::string, CountrySet>;

    TimeZoneUtil() = delete;

    // ISO 3166-1 alpha-2 codes in upper case; an empty set for a zone of no country (Etc/UTC, GMT0);
    // null for an empty name or one that is no zone. The set lives as long as the program.
    static const CountrySet* GetCountries(const std::string& zone);

    // The built-in table as a map.
    static ZoneMap BuildMap();
    // Parses lines of a zone name followed by country codes, separated by single spaces; lines may end
    // in CR LF, surrounding white space and empty lines are ignored, a repeated zone replaces its set.
    static ZoneMap BuildMap(std::string_view data);

    // The built-in table and the edition of the time zone database it was made from ("2025b").
    static std::string_view Data();
    static std::string_view DataVersion();
};

}  // namespace Framework
