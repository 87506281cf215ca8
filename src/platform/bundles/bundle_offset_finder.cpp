/*
 * Reads the front of a file once and tries a header decode wherever the first magic byte occurs.
 * The first offset whose header decodes and whose name matches is the result. Failures give 0, the
 * same value as a bundle without a prefix, so a caller cannot tell the two apart from the result
 * alone.
 */
#include "platform/bundles/bundle_offset_finder.h"
#include "base/ascii.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "platform/bundles/bundle_format.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/file_bundle_source.h"

namespace Platform::Bundles {
namespace {

bool HeaderMatches(std::span<const uint8_t> window, size_t at, std::string_view bundleName) {
    const std::span<const uint8_t> rest = window.subspan(at);
    const std::optional<BundleHeader> header = BundleFormat::DecodeHeader(rest, nullptr);
    if (!header) {
        return false;
    }
    if (bundleName.empty()) {
        return true;
    }
    // The header can decode while its name runs past the end of the window, so the length is
    // tested before the view is made.
    if (rest.size() < BundleFormat::HEADER_SIZE + header->nameLength) {
        return false;
    }
    const std::string_view name(reinterpret_cast<const char*>(rest.data()) + BundleFormat::HEADER_SIZE,
                                header->nameLength);
    return Ascii::EqualsIgnoringCase(name, bundleName);
}

}  // namespace

uint64_t BundleOffsetFinder::Find(const BundleSource& source, std::string_view bundleName) {
    // Room for a header with the longest name at the last permitted offset: 65536 + 40 + 255 =
    // 65831 bytes, or the whole file if it is shorter.
    const uint64_t windowSize = std::min<uint64_t>(
        source.Size(), BundleFormat::MAX_PREFIX + BundleFormat::HEADER_SIZE + BundleFormat::MAX_NAME_LENGTH);
    std::vector<uint8_t> window(static_cast<size_t>(windowSize));
    try {
        source.ReadAt(0, window);
    } catch (const std::exception&) {
        return 0;
    }
    if (window.size() < BundleFormat::HEADER_SIZE) {
        return 0;
    }
    // A header may start anywhere up to MAX_PREFIX, as long as it fits the window.
    const size_t limit = static_cast<size_t>(
        std::min<uint64_t>(BundleFormat::MAX_PREFIX, window.size() - BundleFormat::HEADER_SIZE));
    size_t at = 0;
    while (at <= limit) {
        // limit itself is a valid start, hence the + 1: with limit 0 one byte is searched.
        const void* hit = std::memchr(window.data() + at, BundleFormat::MAGIC[0], limit - at + 1);
        if (hit == nullptr) {
            break;
        }
        at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - window.data());
        if (HeaderMatches(window, at, bundleName)) {
            return at;
        }
        // Moves on by a single byte, since the real header may begin right after a false hit.
        ++at;
    }
    return 0;
}

uint64_t BundleOffsetFinder::Find(const std::string& path, std::string_view bundleName) {
    try {
        return Find(*FileBundleSource::Open(path), bundleName);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace Platform::Bundles
