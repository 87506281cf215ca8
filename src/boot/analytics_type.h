// The set of analytics services a build turns on, as bit flags. The identity file stores it as a number;
// logs show it as the list of service names.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/engine/type_builder.h"

namespace Framework {

enum class AnalyticsType : int { None = 0, Adjust = 1, AppsFlyer = 2, Firebase = 4, Bi = 8, All = 15 };

constexpr AnalyticsType operator|(AnalyticsType a, AnalyticsType b) {
    return static_cast<AnalyticsType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr AnalyticsType operator&(AnalyticsType a, AnalyticsType b) {
    return static_cast<AnalyticsType>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr AnalyticsType operator^(AnalyticsType a, AnalyticsType b) {
    return static_cast<AnalyticsType>(static_cast<int>(a) ^ static_cast<int>(b));
}
// Only the defined services, so that ~Adjust does not switch on bits no service owns.
constexpr AnalyticsType operator~(AnalyticsType a) {
    return static_cast<AnalyticsType>(~static_cast<int>(a) & static_cast<int>(AnalyticsType::All));
}
constexpr AnalyticsType& operator|=(AnalyticsType& a, AnalyticsType b) {
    return a = a | b;
}
constexpr AnalyticsType& operator&=(AnalyticsType& a, AnalyticsType b) {
    return a = a & b;
}
constexpr AnalyticsType& operator^=(AnalyticsType& a, AnalyticsType b) {
    return a = a ^ b;
}

// True when every service in `flags` is on in `set` (None is in every set).
constexpr bool HasFlag(AnalyticsType set, AnalyticsType flags) {
    return (set & flags) == flags;
}

// The names of the services, lowest bit first and separated by ", " ("Adjust, AppsFlyer"); "None" for 0,
// "All" for 15, and the decimal number when a bit has no service.
inline std::string ToString(AnalyticsType value) {
    struct Named {
        AnalyticsType flag;
        const char* name;
    };
    static constexpr Named singles[] = {{AnalyticsType::Adjust, "Adjust"},
                                        {AnalyticsType::AppsFlyer, "AppsFlyer"},
                                        {AnalyticsType::Firebase, "Firebase"},
                                        {AnalyticsType::Bi, "Bi"}};
    if (value == AnalyticsType::None) {
        return "None";
    }
    if (value == AnalyticsType::All) {
        return "All";
    }
    if ((static_cast<int>(value) & ~static_cast<int>(AnalyticsType::All)) != 0) {
        return std::to_string(static_cast<int>(value));
    }
    std::string out;
    for (const Named& single : singles) {
        if (!HasFlag(value, single.flag)) {
            continue;
        }
        if (!out.empty()) {
            out += ", ";
        }
        out += single.name;
    }
    return out;
}

inline const Platform::TypeInfo& DescribeType(std::type_identity<AnalyticsType>) {
    static const Platform::TypeInfo type = Platform::DescribeEnum<AnalyticsType>(
        "Framework.AnalyticsType",
        {{"None", 0}, {"Adjust", 1}, {"AppsFlyer", 2}, {"Firebase", 4}, {"Bi", 8}, {"All", 15}});
    return type;
}

}  // namespace Framework
