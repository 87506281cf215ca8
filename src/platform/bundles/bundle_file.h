// An opened bundle: its header and index read and checked once, so that finding an asset is a binary
// search over the index in memory and reading it is one positioned read of its bytes. Opening refuses
// anything malformed (see FORMAT.md) with an error that names the source; after that no read can leave
// the bundle. Immutable once opened: safe to read from several threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bundles/bundle_format.h"
#include "platform/bundles/bundle_source.h"

namespace Platform::Bundles {

class BundleFile {
  public:
    struct Entry {
        uint64_t offset = 0;  // from the start of the bundle data
        uint64_t size = 0;
        uint32_t pathOffset = 0;
        uint16_t pathLength = 0;
        AssetKind kind = AssetKind::Text;
    };

    // The bundle whose data starts `dataOffset` bytes into the source. Throws System::FormatException for
    // a malformed bundle and System::IOException when the source cannot be read; both messages begin with
    // the source's name.
    static BundleFile Open(std::shared_ptr<const BundleSource> source, uint64_t dataOffset = 0);
    static BundleFile OpenFile(const std::string& path, uint64_t dataOffset = 0);

    const std::string& SourceName() const { return source_->Name(); }
    // The bundle's own name, as its header stores it (the manifest's bundle name).
    const std::string& Name() const { return name_; }
    uint64_t DataOffset() const { return dataOffset_; }

    size_t EntryCount() const { return entries_.size(); }
    const Entry& EntryAt(size_t index) const { return entries_[index]; }
    std::string_view PathAt(size_t index) const;

    // The entry with exactly this path.
    std::optional<size_t> Find(std::string_view path) const;
    // The exact path, else the first entry (in path order) whose last path component equals `name`
    // ignoring case: how templates are asked for by their file name ("launch.prefab"). The fallback walks
    // the index, so hot paths use Find.
    std::optional<size_t> FindByName(std::string_view name) const;
    // The entries [first, last) whose paths lie below `directory` ("Assets/Lua" or "Assets/Lua/").
    std::pair<size_t, size_t> RangeUnder(std::string_view directory) const;

    std::vector<uint8_t> Read(size_t index) const;
    // `out` must be exactly the entry's size.
    void ReadInto(size_t index, std::span<uint8_t> out) const;

  private:
    BundleFile() = default;
    void ReadIndex(const BundleHeader& header);
    void CheckEntries(const BundleHeader& header);
    [[noreturn]] void Fail(const std::string& reason) const;

    std::shared_ptr<const BundleSource> source_;
    uint64_t dataOffset_ = 0;
    uint64_t bundleSize_ = 0;
    std::string name_;
    std::string strings_;
    std::vector<Entry> entries_;
};

}  // namespace Platform::Bundles
