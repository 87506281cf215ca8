#include "network/vpn.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/device/time_zone_info.h"
#include "util/logger.h"
#include "util/time_zone_util.h"

namespace Framework::Network {

namespace {

struct Providers {
    std::mutex Mutex;
    Vpn::TextProvider SourceCountry;
    Vpn::TextProvider DeviceTimeZone;
};

Providers& State() {
    static Providers providers;
    return providers;
}

// The provider is copied out so that it runs without the lock (it may call into other modules).
std::optional<std::string> Read(Vpn::TextProvider Providers::*member, const Vpn::TextProvider& fallback) {
    Vpn::TextProvider provider;
    {
        std::lock_guard lock(State().Mutex);
        provider = State().*member;
    }
    if (provider) {
        return provider();
    }
    return fallback ? fallback() : std::nullopt;
}

// Invariant upper case on a trimmed copy: country codes are ASCII, and locale rules must not change them.
std::string Normalise(const std::string& code) {
    constexpr std::string_view SPACE = " \t\r\n\f\v";
    size_t first = code.find_first_not_of(SPACE);
    if (first == std::string::npos) {
        return {};
    }
    size_t last = code.find_last_not_of(SPACE);
    std::string result = code.substr(first, last - first + 1);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return result;
}

// The zone as the device reports it; a failure to read it counts as no zone.
std::optional<std::string> DeviceTimeZone() {
    try {
        return Platform::TimeZoneInfo::DeviceTimeZoneId();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

bool Vpn::IsConnected() {
    std::optional<std::string> source = Read(&Providers::SourceCountry, nullptr);
    std::string country = source ? Normalise(*source) : std::string();
    if (country.empty()) {
        return false;
    }
    std::optional<std::string> zone = Read(&Providers::DeviceTimeZone, &DeviceTimeZone);
    if (!zone || zone->empty()) {
        Logger::LogError("[Vpn] failed to read device timezone");
        return false;
    }
    const TimeZoneUtil::CountrySet* countries = TimeZoneUtil::GetCountries(*zone);
    // A zone of no country (UTC and the GMT aliases) says nothing about where the device is, so it is
    // no evidence of a tunnel: without this, every player whose clock runs on UTC would count as one.
    if (countries == nullptr || countries->empty()) {
        return false;
    }
    return !countries->contains(country);
}

void Vpn::SetSourceCountryProvider(TextProvider provider) {
    std::lock_guard lock(State().Mutex);
    State().SourceCountry = std::move(provider);
}

void Vpn::SetDeviceTimeZoneProvider(TextProvider provider) {
    std::lock_guard lock(State().Mutex);
    State().DeviceTimeZone = std::move(provider);
}

}  // namespace Framework::Network
