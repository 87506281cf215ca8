/*
 * Reads and writes the text list of files that make up a resource version. Parse walks the text
 * line by line, splits each line at its first bar and checks the name, the size and the running
 * total before storing anything from that line. The first usable line becomes the manifest and
 * later ones go into the file list. One bad line refuses the whole list, so callers never see a
 * partial one.
 */
#include "platform/bundles/version_list.h"

#include <charconv>
#include <limits>

#include "platform/bundles/bundle_names.h"

namespace Platform::Bundles {
namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// from_chars takes no leading plus, so it is dropped first. The number must fill the rest of the
// text: "12" gives 12, but "12kb" and values beyond 64 bits give 0. "-5" stays -5, which lets
// Parse refuse it.
int64_t ParseSize(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int64_t value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    return value;
}

std::optional<VersionList> Refuse(VersionListError* error, VersionListRefusal reason, std::string message) {
    if (error != nullptr) {
        *error = {reason, std::move(message)};
    }
    return std::nullopt;
}

}  // namespace

std::string VersionList::FileNameFor(int resVersion) {
    return "versionlist_" + std::to_string(resVersion) + ".txt";
}

std::optional<VersionList> VersionList::Parse(std::string_view text, VersionListError* error) {
    VersionList list;
    bool any = false;
    int64_t total = 0;
    size_t lineNumber = 0;
    size_t start = 0;
    // The bound includes text.size() because substr accepts that position. "a|1\n" has 4
    // characters: the first pass leaves start at 4, the second sees an empty line and sets start
    // to 5, which ends the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        ++lineNumber;
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        const size_t bar = line.find('|');
        const std::string_view name = line.substr(0, bar);
        // Everything after the first bar counts as the size, so "a|1|2" reads as size 0.
        const int64_t size = bar == std::string_view::npos ? 0 : ParseSize(line.substr(bar + 1));
        if (name.empty()) {
            continue;
        }
        const std::string where =
            "versionlist line " + std::to_string(lineNumber) + ": '" + std::string(name) + "'";
        if (!BundleNames::IsPlainFileName(name)) {
            return Refuse(error, VersionListRefusal::NotAPlainFileName, where + " is not a plain file name");
        }
        if (size < 0) {
            return Refuse(error, VersionListRefusal::NegativeSize, where + " has a negative size");
        }
        // Both values are non-negative here, so the subtraction cannot overflow, while total +
        // size could. With total 10 below the maximum, a size of 10 passes and 11 is refused.
        if (size > std::numeric_limits<int64_t>::max() - total) {
            return Refuse(error, VersionListRefusal::SizesOverflow, where + " makes the sizes overflow");
        }
        total += size;
        if (!any) {
            list.manifestFile = name;
            list.manifestSize = size;
            any = true;
        } else {
            list.files.push_back({std::string(name), size});
        }
    }
    if (!any) {
        return Refuse(error, VersionListRefusal::NoFile, "versionlist names no file");
    }
    return list;
}

// A parsed list need not come back byte for byte: "a" without a size is written as "a|0".
std::string VersionList::Write() const {
    std::string text = manifestFile + "|" + std::to_string(manifestSize) + "\n";
    for (const VersionListEntry& entry : files) {
        text += entry.name + "|" + std::to_string(entry.size) + "\n";
    }
    return text;
}

// Adds without an overflow test, relying on the one in Parse; a list filled in by hand must keep
// its sum within 64 bits.
int64_t VersionList::TotalBytes() const {
    int64_t total = manifestSize;
    for (const VersionListEntry& entry : files) {
        total += entry.size;
    }
    return total;
}

}  // namespace Platform::Bundles
