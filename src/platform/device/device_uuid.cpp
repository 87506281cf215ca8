/*
 * Get hands out one random UUID per data directory: from the in-process cache, else from the file
 * in that directory, else freshly made by Generate and written there by MakeAndKeep. ReadKept
 * tells a missing file from an unusable one, because only the unusable one is moved aside first.
 * Get and ForgetCached share the cache under one mutex; Generate and IsWellFormed touch no shared
 * state.
 */
#include "platform/device/device_uuid.h"

#include <sys/random.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "base/ascii.h"
#include "base/exceptions.h"
#include "platform/device/atomic_file.h"
#include "platform/engine/debug.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

constexpr size_t kUuidLength = 36;
// Far more than a UUID line; a larger file is not ours to read whole.
constexpr std::streamsize kReadLimit = 256;

std::mutex g_mutex;
std::map<std::string, std::string> g_cache;

// getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
// carries on from `filled` until all 16 bytes are there; any other error throws.
void FillRandom(std::array<uint8_t, 16>& bytes) {
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw System::IOException("secure random source failed: " +
                                      std::generic_category().message(errno));
        }
        filled += static_cast<size_t>(n);
    }
}

std::string Trim(std::string s) {
    const size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    const size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// The file's text (empty when unreadable or longer than any UUID line), or nothing when there is no file.
std::optional<std::string> ReadKept(const fs::path& path) {
    std::error_code error;
    // The link itself is examined, not its target: a dangling link counts as present, fails to
    // open below and is treated as a broken file.
    if (!fs::exists(fs::symlink_status(path, error))) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::string();
    }
    // One byte of room beyond the limit reveals an oversized file: 256 bytes still pass, a 257th
    // means too long.
    std::string text(static_cast<size_t>(kReadLimit) + 1, '\0');
    in.read(text.data(), kReadLimit + 1);
    if (in.gcount() > kReadLimit) {
        return std::string();
    }
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::string MakeAndKeep(const fs::path& path, bool replacingBroken) {
    std::string uuid = DeviceUuid::Generate();
    std::error_code error;
    if (replacingBroken) {
        fs::rename(path, fs::path(path.string() + ".broken"), error);
    }
    try {
        AtomicFile::Write(path.string(), uuid + "\n");
    } catch (const System::IOException& e) {
        Debug::LogWarning("DeviceUuid: cannot keep the device UUID, it lasts for this run only: " +
                          e.Message());
    }
    return uuid;
}

}  // namespace

std::string DeviceUuid::Generate() {
    std::array<uint8_t, 16> bytes{};
    FillRandom(bytes);
    // For example 0xB7 becomes 0x47, so the third group of the text starts with 4.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(kUuidLength);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, the places
        // IsWellFormed checks.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

// Checks the shape only: upper-case digits and any version or variant pass.
bool DeviceUuid::IsWellFormed(std::string_view text) {
    if (text.size() != kUuidLength) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dashPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (dashPlace != (text[i] == '-')) {
            return false;
        }
        if (!dashPlace && !std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

std::string DeviceUuid::Get(const std::string& dataDir) {
    // Held through the file work too, so that two first calls cannot make two different UUIDs for
    // one directory.
    std::lock_guard lock(g_mutex);
    if (const auto it = g_cache.find(dataDir); it != g_cache.end()) {
        return it->second;
    }
    std::string uuid;
    if (dataDir.empty()) {
        Debug::LogWarning("DeviceUuid: no data directory, the device UUID lasts for this run only");
        uuid = Generate();
    } else {
        const fs::path path = fs::path(dataDir) / FileName;
        const std::optional<std::string> kept = ReadKept(path);
        const std::string text = kept ? Ascii::ToLower(Trim(*kept)) : std::string();
        if (IsWellFormed(text)) {
            uuid = text;
        } else {
            if (kept) {
                Debug::LogWarning("DeviceUuid: " + path.string() +
                                  " does not hold a UUID; it is kept as device_uuid.broken and replaced");
            }
            uuid = MakeAndKeep(path, kept.has_value());
        }
    }
    // Cached even when it could not be written, so that the value stays the same for this run. A
    // throw from Generate skips this, and the next call tries again.
    g_cache.emplace(dataDir, uuid);
    return uuid;
}

void DeviceUuid::ForgetCached() {
    std::lock_guard lock(g_mutex);
    g_cache.clear();
}

}  // namespace Platform
