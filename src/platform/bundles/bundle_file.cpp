/*
 * Turns a byte source into a checked in-memory index, then answers path lookups and payload reads
 * from it. Open runs its stages in a fixed order: header, size against the source, ReadIndex,
 * CheckEntries; each stage relies on bounds that the one before has proven. Entry offsets count
 * from the start of the bundle data, so dataOffset_ is added at every read of the source. The
 * searches work only because CheckEntries has enforced strictly ascending paths.
 */
#include "platform/bundles/bundle_file.h"
#include "base/ascii.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/exceptions.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/file_bundle_source.h"

namespace Platform::Bundles {

BundleFile BundleFile::Open(std::shared_ptr<const BundleSource> source, uint64_t dataOffset) {
    if (!source) {
        throw System::ArgumentNullException("source");
    }
    BundleFile bundle;
    // Set before the first check, because Fail takes the source's name from source_.
    bundle.source_ = std::move(source);
    bundle.dataOffset_ = dataOffset;
    const uint64_t size = bundle.source_->Size();
    // The first test keeps the unsigned subtraction from wrapping: offset 120 in a file of 100
    // bytes would otherwise appear to leave a huge remainder.
    if (dataOffset > size || size - dataOffset < BundleFormat::HEADER_SIZE) {
        bundle.Fail("truncated header (bundle data at " + std::to_string(dataOffset) + ", file of " +
                    std::to_string(size) + " bytes)");
    }
    std::array<uint8_t, BundleFormat::HEADER_SIZE> headerBytes{};
    bundle.source_->ReadAt(dataOffset, headerBytes);
    std::string error;
    const std::optional<BundleHeader> header = BundleFormat::DecodeHeader(headerBytes, &error);
    if (!header) {
        bundle.Fail(error + " at offset " + std::to_string(dataOffset));
    }
    // Compared with what is left after the offset. A file of 1000 bytes with data at 200 leaves
    // 800, so a promised 801 is refused, while 700 passes and the last 100 bytes are ignored.
    if (header->bundleSize > size - dataOffset) {
        bundle.Fail("truncated: the header promises " + std::to_string(header->bundleSize) +
                    " bytes of bundle data, the file holds " + std::to_string(size - dataOffset));
    }
    bundle.bundleSize_ = header->bundleSize;
    bundle.ReadIndex(*header);
    bundle.CheckEntries(*header);
    return bundle;
}

BundleFile BundleFile::OpenFile(const std::string& path, uint64_t dataOffset) {
    return Open(FileBundleSource::Open(path), dataOffset);
}

void BundleFile::Fail(const std::string& reason) const {
    throw System::FormatException(source_->Name() + ": " + reason);
}

// One read for name, entries and strings; the length was checked against the file before anything is
// allocated, so a hostile count cannot make this allocate more than the file holds.
void BundleFile::ReadIndex(const BundleHeader& header) {
    // IndexEnd counts from the start of the bundle data and includes the header, which Open has
    // already read.
    const uint64_t indexBytes = BundleFormat::IndexEnd(header) - BundleFormat::HEADER_SIZE;
    std::vector<uint8_t> index(static_cast<size_t>(indexBytes));
    source_->ReadAt(dataOffset_ + BundleFormat::HEADER_SIZE, index);

    const uint8_t* at = index.data();
    name_.assign(reinterpret_cast<const char*>(at), header.nameLength);
    at += header.nameLength;
    entries_.resize(header.entryCount);
    for (Entry& entry : entries_) {
        entry.offset = BundleFormat::GetU64(at);
        entry.size = BundleFormat::GetU64(at + 8);
        entry.pathOffset = BundleFormat::GetU32(at + 16);
        entry.pathLength = BundleFormat::GetU16(at + 20);
        const uint8_t kind = at[22];
        const uint8_t compression = at[23];
        // Checked on the raw byte before the cast, so entry.kind never holds a value above
        // Picture. A new stored kind with a higher number needs this bound raised.
        if (kind > static_cast<uint8_t>(AssetKind::Picture)) {
            Fail("entry " + std::to_string(&entry - entries_.data()) + " has unknown kind " +
                 std::to_string(kind));
        }
        if (compression != BundleFormat::COMPRESSION_STORED) {
            Fail("entry " + std::to_string(&entry - entries_.data()) + " uses unsupported compression " +
                 std::to_string(compression));
        }
        entry.kind = static_cast<AssetKind>(kind);
        at += BundleFormat::ENTRY_SIZE;
    }
    strings_.assign(reinterpret_cast<const char*>(at), header.stringTableSize);
}

// Payloads follow the index back to back in entry order, so one pass proves that no entry leaves the
// bundle, none overlaps another and nothing hides between them.
void BundleFile::CheckEntries(const BundleHeader& header) {
    if (name_.find('\0') != std::string::npos) {
        Fail("bundle name holds a NUL byte");
    }
    // Where the next payload must start. With an index ending at 100 and entries of 30 and 20
    // bytes, the offsets must be 100 and 130 and the bundle size 150.
    uint64_t expected = BundleFormat::IndexEnd(header);
    std::string_view previous;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        // Called without a path until the path's bounds and bytes have been checked; earlier
        // messages can give only the entry number.
        const auto where = [i](std::string_view path = {}) {
            return "entry " + std::to_string(i) + (path.empty() ? "" : " (" + std::string(path) + ")");
        };
        if (entry.pathLength == 0 || entry.pathLength > BundleFormat::MAX_PATH_LENGTH) {
            Fail(where() + " has a path length of " + std::to_string(entry.pathLength));
        }
        // Must come before PathAt, whose substr would throw its own exception for an offset past
        // the table and quietly shorten a path that overruns it.
        if (entry.pathOffset > strings_.size() || entry.pathLength > strings_.size() - entry.pathOffset) {
            Fail(where() + " names a path outside the string table");
        }
        const std::string_view path = PathAt(i);
        if (path.find('\0') != std::string_view::npos) {
            Fail(where() + " has a path with a NUL byte");
        }
        // Strict order by byte value, so a repeated path fails too, and "Assets/B" must come
        // before "Assets/a". Find and RangeUnder would miss entries without it.
        if (i > 0 && !(previous < path)) {
            Fail(where(path) + " is out of order or repeats a path");
        }
        if (entry.offset != expected) {
            Fail(where(path) + " starts at " + std::to_string(entry.offset) + " instead of " +
                 std::to_string(expected) + " (overlapping or scattered entries)");
        }
        // Cannot wrap: the offset equals `expected`, which starts no higher than the bundle size
        // and stays within it after each accepted entry.
        if (entry.size > bundleSize_ - entry.offset) {
            Fail(where(path) + " of " + std::to_string(entry.size) +
                 " bytes runs past the end of the bundle");
        }
        expected = entry.offset + entry.size;
        previous = path;
    }
    // Also covers a bundle without entries, whose size must then equal the end of its index.
    if (expected != bundleSize_) {
        Fail(std::to_string(bundleSize_ - expected) + " bytes after the last entry belong to none");
    }
}

// The view points into strings_ and must not outlive this object. The index is not checked here,
// so callers keep it below EntryCount().
std::string_view BundleFile::PathAt(size_t index) const {
    const Entry& entry = entries_[index];
    return std::string_view(strings_).substr(entry.pathOffset, entry.pathLength);
}

// Binary search over the half-open range [low, high). With paths a, c, e, looking for d tries c,
// then e, and ends with low and high both 2: no match.
std::optional<size_t> BundleFile::Find(std::string_view path) const {
    size_t low = 0;
    size_t high = entries_.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const std::string_view candidate = PathAt(middle);
        if (candidate == path) {
            return middle;
        }
        if (candidate < path) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

std::optional<size_t> BundleFile::FindByName(std::string_view name) const {
    if (std::optional<size_t> exact = Find(name)) {
        return exact;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (Ascii::EqualsIgnoringCase(BundleNames::FinalComponent(PathAt(i)), name)) {
            return i;
        }
    }
    return std::nullopt;
}

// Sorted order puts all paths with a common prefix side by side, so the result is one range: a
// binary search finds its start and a walk finds its end. An empty directory, or one of slashes
// alone, means every entry; no match gives an empty range.
std::pair<size_t, size_t> BundleFile::RangeUnder(std::string_view directory) const {
    while (!directory.empty() && directory.back() == '/') {
        directory.remove_suffix(1);
    }
    if (directory.empty()) {
        return {0, entries_.size()};
    }
    // The added slash keeps "Assets/Lua2/x" out of a request for "Assets/Lua".
    const std::string prefix = std::string(directory) + "/";
    const auto pathLess = [this](size_t index, std::string_view value) { return PathAt(index) < value; };
    size_t first = 0;
    size_t count = entries_.size();
    // Finds the first path not less than the prefix. For A/x, B/x, B/y, C/x and prefix "B/", it
    // probes 2, 1 and 0 and stops at first = 1; the walk below then ends at 3, giving {1, 3}.
    while (count > 0) {
        const size_t step = count / 2;
        if (pathLess(first + step, prefix)) {
            first += step + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    size_t last = first;
    while (last < entries_.size() && PathAt(last).substr(0, prefix.size()) == prefix) {
        ++last;
    }
    return {first, last};
}

// An index out of range throws std::out_of_range from at(), before anything is allocated.
std::vector<uint8_t> BundleFile::Read(size_t index) const {
    std::vector<uint8_t> bytes(static_cast<size_t>(entries_.at(index).size));
    ReadInto(index, bytes);
    return bytes;
}

void BundleFile::ReadInto(size_t index, std::span<uint8_t> out) const {
    const Entry& entry = entries_.at(index);
    if (out.size() != entry.size) {
        throw System::ArgumentException("the buffer must hold exactly the entry's " +
                                        std::to_string(entry.size) + " bytes");
    }
    // With bundle data at 200, an entry at offset 130 is read from byte 330 of the source.
    source_->ReadAt(dataOffset_ + entry.offset, out);
}

}  // namespace Platform::Bundles
