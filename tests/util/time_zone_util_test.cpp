/*
 * Tests the lookup from a time zone name to its set of country codes, and the table behind it.
 * GetCountries is tried with known zones, with zones of no country and with names that are no
 * zones. The built-in text is checked for its form, and BuildMap is run on a small handwritten
 * text as well. The last test compares the table with the system's tzdata.zi and is skipped when
 * that file is missing or of another version.
 */
#include "util/time_zone_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Framework::TimeZoneUtil;
using Set = TimeZoneUtil::CountrySet;

// Turns a null result into a set holding "(none)", so that an unknown zone fails a comparison with
// a readable value and is not mistaken for a known zone with an empty set.
Set Countries(const std::string& zone) {
    const Set* set = TimeZoneUtil::GetCountries(zone);
    return set ? *set : Set{"(none)"};
}

TEST(TimeZoneUtilTest, KnowsTheCountriesOfCanonicalZonesAndAliases) {
    const std::pair<const char*, Set> cases[] = {
        {"Africa/Accra", {"GH"}},
        {"Europe/Belgrade", {"RS", "BA", "HR", "ME", "MK", "SI"}},
        {"America/New_York", {"US"}},
        // Aliases of the backward-compatible names resolve to the zone they stand for.
        {"US/Eastern", {"US"}},
        {"Asia/Calcutta", {"IN"}},
        {"Europe/Kiev", {"UA"}},
        // A region name that is a link elsewhere keeps its own country.
        {"Europe/Mariehamn", {"AX"}},
    };
    for (const auto& [zone, expected] : cases) {
        EXPECT_EQ(Countries(zone), expected) << zone;
    }
    // Zones several countries share list all of them.
    for (const char* code : {"CI", "GH", "GM", "GN", "ML", "MR", "SH", "SL", "TG"}) {
        EXPECT_TRUE(Countries("Africa/Abidjan").contains(code)) << code;
    }
    for (const char* code : {"DE", "DK", "NO", "SE"}) {
        EXPECT_TRUE(Countries("Europe/Berlin").contains(code)) << code;
    }
    for (const char* code : {"TH", "KH", "LA", "VN"}) {
        EXPECT_TRUE(Countries("Asia/Bangkok").contains(code)) << code;
    }
    EXPECT_TRUE(Countries("Africa/Asmera").contains("ER"));
}

TEST(TimeZoneUtilTest, TimeZonesOfNoCountryHaveAnEmptySetAndNonZonesNone) {
    for (const char* zone : {"Etc/UTC", "Etc/GMT0", "Zulu", "UTC", "GMT", "Etc/Universal", "Greenwich", "UCT",
                             "Etc/GMT+5", "Etc/GMT-14"}) {
        const Set* set = TimeZoneUtil::GetCountries(zone);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(set, nullptr) << zone;
        EXPECT_TRUE(set->empty()) << zone;
    }
    // The match is exact: another case, a trailing blank or an area name without a city gives
    // null, not an empty set.
    for (const char* name : {"", "Mars/Olympus", "europe/berlin", "Europe/Berlin ", "Europe"}) {
        EXPECT_EQ(TimeZoneUtil::GetCountries(name), nullptr) << name;
    }
}

TEST(TimeZoneUtilTest, BuiltInTableHasOneCrLfLineOfUpperCaseCodesPerZone) {
    std::string_view data = TimeZoneUtil::Data();
    size_t lines = std::count(data.begin(), data.end(), '\n');
    EXPECT_EQ(lines, std::count(data.begin(), data.end(), '\r'));
    // A repeated zone name would collapse into one map entry and a blank line would give none, so
    // equal numbers rule out both.
    EXPECT_EQ(TimeZoneUtil::BuildMap().size(), lines);
    EXPECT_GE(lines, 590u);
    for (const auto& [zone, codes] : TimeZoneUtil::BuildMap()) {
        for (const std::string& code : codes) {
            EXPECT_TRUE(code.size() == 2 && std::isupper(code[0]) && std::isupper(code[1]))
                << zone << " " << code;
        }
    }
}

TEST(TimeZoneUtilTest, BuildMapParsesLooseLinesAndLetALaterLineWin) {
    TimeZoneUtil::ZoneMap map =
        TimeZoneUtil::BuildMap("  A/B XX YY \r\n\r\n\nC/D\r\nA/B ZZ\n E/F  QQ   RR\nG/H");
    // Five lines hold a name, but A/B comes twice, which leaves four keys. The size is checked
    // before the lookups because operator[] adds an empty set for a missing key, which would let
    // the C/D and G/H checks pass.
    EXPECT_EQ(map.size(), 4u);
    // The later line replaces the codes of the earlier one; XX and YY are not merged in.
    EXPECT_EQ(map["A/B"], (Set{"ZZ"}));
    EXPECT_EQ(map["C/D"], Set{});
    EXPECT_EQ(map["E/F"], (Set{"QQ", "RR"}));
    EXPECT_EQ(map["G/H"], Set{});
    EXPECT_TRUE(TimeZoneUtil::BuildMap("").empty());
}

// The table must name every zone and alias of the database it was made from. When this machine has the
// same edition, compare with it; after a tzdata update, scripts/gen_time_zone_table.py makes it anew.
TEST(TimeZoneUtilTest, CoversEveryNameOfTheSystemDatabase) {
    std::ifstream zi("/usr/share/zoneinfo/tzdata.zi");
    if (!zi) {
        GTEST_SKIP() << "no tzdata.zi on this machine";
    }
    std::string line;
    // Takes the version line off the stream, so the loop below starts with the line after it.
    std::getline(zi, line);
    if (line != "# version " + std::string(TimeZoneUtil::DataVersion())) {
        GTEST_SKIP() << "system tzdata is " << line << ", the table " << TimeZoneUtil::DataVersion();
    }
    size_t names = 0;
    while (std::getline(zi, line)) {
        std::istringstream fields(line);
        std::string kind, first, second;
        fields >> kind >> first >> second;
        // A "Z" line has the zone's name in its second field; an "L" line has the target second
        // and the alias third, so "L Asia/Kolkata Asia/Calcutta" gives Asia/Calcutta. Other lines,
        // such as rules and the continuation lines of a zone, give an empty name and are passed
        // over.
        std::string name = kind == "Z" ? first : kind == "L" ? second : "";
        if (!name.empty()) {
            ++names;
            EXPECT_NE(TimeZoneUtil::GetCountries(name), nullptr) << name;
        }
    }
    // The loop looked for the system's names in the table; the equal count shows that the table
    // has no extra ones.
    EXPECT_EQ(names, TimeZoneUtil::BuildMap().size());
}

}  // namespace
