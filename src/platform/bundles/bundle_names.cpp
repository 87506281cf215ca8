/*
 * Tests file names and asset paths byte by byte, without touching the file system, with one
 * control-character rule shared by both checks.
 */
#include "platform/bundles/bundle_names.h"

#include <algorithm>

#include "platform/bundles/bundle_format.h"

namespace Platform::Bundles {
namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
// compare below 0x20 and be refused.
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool BundleNames::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > MAX_FILE_NAME_LENGTH || name == ".") {
        return false;
    }
    // Refuses two dots anywhere, so "a..b" fails here, though IsAssetPath accepts it as a segment.
    if (name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || IsControl(c); });
}

bool BundleNames::IsAssetPath(std::string_view path) {
    if (path.empty() || path.size() > BundleFormat::MAX_PATH_LENGTH) {
        return false;
    }
    if (std::any_of(path.begin(), path.end(), [](char c) { return c == '\\' || IsControl(c); })) {
        return false;
    }
    size_t start = 0;
    // The bound includes path.size() to catch a trailing slash: for "a/" start becomes 2, the
    // segment is empty and the path is refused.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

std::string_view BundleNames::FinalComponent(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace Platform::Bundles
