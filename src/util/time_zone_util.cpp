/*
 * Turns the text table from Data into a hash map from zone name to country codes and answers
 * lookups from it. BuildMap cuts the text into lines and hands the trimmed, non-empty ones to
 * AddLine, which splits each into its zone and codes. GetCountries parses the table on the first
 * non-empty name and keeps the map.
 */
#include "util/time_zone_util.h"

namespace Framework {

namespace {

// Room reserved up front to spare rehashing while the map fills; a larger table still fits.
constexpr size_t MAP_CAPACITY = 600;

std::string_view Trim(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

// Without a space, end is npos: the whole line is the zone and the set stays empty.
void AddLine(std::string_view line, TimeZoneUtil::ZoneMap& map) {
    size_t end = line.find(' ');
    std::string zone(line.substr(0, end));
    TimeZoneUtil::CountrySet countries;
    while (end != std::string_view::npos) {
        size_t start = end + 1;
        end = line.find(' ', start);
        std::string_view code = line.substr(start, end == std::string_view::npos ? end : end - start);
        if (!code.empty()) {
            countries.emplace(code);
        }
    }
    map.insert_or_assign(std::move(zone), std::move(countries));
}

}  // namespace

TimeZoneUtil::ZoneMap TimeZoneUtil::BuildMap() {
    return BuildMap(Data());
}

TimeZoneUtil::ZoneMap TimeZoneUtil::BuildMap(std::string_view data) {
    ZoneMap map;
    map.reserve(MAP_CAPACITY);
    while (!data.empty()) {
        size_t end = data.find('\n');
        std::string_view line = Trim(data.substr(0, end));
        // A last line without a newline leaves data empty, which ends the loop.
        data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
        if (!line.empty()) {
            AddLine(line, map);
        }
    }
    return map;
}

const TimeZoneUtil::CountrySet* TimeZoneUtil::GetCountries(const std::string& zone) {
    if (zone.empty()) {
        return nullptr;
    }
    static const ZoneMap map = BuildMap();
    auto it = map.find(zone);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace Framework
