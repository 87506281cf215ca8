// The versionlist of a resource version ("versionlist_<N>.txt"): one "name|size" line per file, the
// manifest file first, then every bundle file. Lines are trimmed of white space (so "\r\n" works), empty
// lines and lines with an empty name are skipped, and a size that is missing or not a decimal number
// reads as 0. Every name is a file name that will be joined to the download directory, so a list naming
// anything but a plain file name is refused whole, as is one announcing a negative size or sizes that add up
// past what 64 bits hold (either would make the planned bytes, and so the disk check, wrong).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Bundles {

struct VersionListEntry {
    std::string name;
    int64_t size = 0;
};

// Why a versionlist was refused. An empty list is an ordinary answer of a CDN; the others are damage or
// hostility and deserve a line in the log.
enum class VersionListRefusal { NoFile, NotAPlainFileName, NegativeSize, SizesOverflow };

struct VersionListError {
    VersionListRefusal reason = VersionListRefusal::NoFile;
    std::string message;
};

class VersionList {
  public:
    // "versionlist_" + version + ".txt".
    static std::string FileNameFor(int resVersion);

    // Nothing, with the reason in `error`, for a text with no usable line, a name that is not a plain file
    // name, a negative size or a total that overflows (the message gives the line number).
    static std::optional<VersionList> Parse(std::string_view text, VersionListError* error = nullptr);
    // One "name|size\n" line per file, the manifest first.
    std::string Write() const;

    std::string manifestFile;
    int64_t manifestSize = 0;
    // The lines after the first, in file order (repeats kept).
    std::vector<VersionListEntry> files;

    int64_t TotalBytes() const;
};

}  // namespace Platform::Bundles
