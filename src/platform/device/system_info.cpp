/*
 * Reads memory figures out of /proc text and turns them from kB into whole MB. The getters name a
 * file and a field; KibFieldInMb loads the file, has ParseKibField find the number, and throws
 * when either step fails. SystemMemorySize catches that and falls back on sysconf, while the other
 * two let the exception reach their caller.
 */
#include "platform/device/system_info.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

#include "base/exceptions.h"

namespace Platform {
namespace {

constexpr int64_t kKibPerMb = 1024;

std::string ReadProcFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw System::IOException(std::string("cannot open ") + path);
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return std::move(buffer).str();
}

int KibFieldInMb(const char* path, std::string_view field) {
    const std::optional<int64_t> kib = SystemInfo::ParseKibField(ReadProcFile(path), field);
    if (!kib) {
        throw System::IOException(std::string(path) + " has no " + std::string(field) + " line");
    }
    // The division rounds down: 2047 kB becomes 1 MB.
    return static_cast<int>(*kib / kKibPerMb);
}

}  // namespace

std::optional<int64_t> SystemInfo::ParseKibField(std::string_view text, std::string_view field) {
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // The colon must follow the name directly, so a longer name that merely begins with the
        // field does not match; the size check keeps the index inside the line.
        if (!line.starts_with(field) || line.size() <= field.size() || line[field.size()] != ':') {
            continue;
        }
        std::string_view rest = line.substr(field.size() + 1);
        const size_t digits = rest.find_first_not_of(" \t");
        if (digits == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(digits);
        int64_t value = 0;
        // from_chars stops at the first character that is not part of the number: "2048 kB" gives
        // 2048 and leaves end at " kB", which is checked as the unit.
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc() || value < 0) {
            return std::nullopt;
        }
        const std::string_view unit =
            std::string_view(end, static_cast<size_t>(rest.data() + rest.size() - end));
        // Every figure in these files is in kB; a line in another unit is not one we can read.
        if (unit.find_first_not_of(" \t") != std::string_view::npos &&
            unit.find("kB") == std::string_view::npos) {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

int SystemInfo::SystemMemorySize() noexcept {
    try {
        return KibFieldInMb("/proc/meminfo", "MemTotal");
    } catch (const std::exception&) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || pageSize <= 0) {
            return -1;
        }
        // The product is made in 64 bits and then cut to MB: 262144 pages of 4096 bytes give 1024.
        return static_cast<int>(static_cast<int64_t>(pages) * pageSize / (kKibPerMb * kKibPerMb));
    }
}

int SystemInfo::AvailableMemory() {
    return KibFieldInMb("/proc/meminfo", "MemAvailable");
}

int SystemInfo::UsedMemory() {
    return KibFieldInMb("/proc/self/status", "VmRSS");
}

}  // namespace Platform
