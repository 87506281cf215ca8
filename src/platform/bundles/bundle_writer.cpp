#include "platform/bundles/bundle_writer.h"

#include <cstring>

#include "base/exceptions.h"
#include "platform/bundles/bundle_names.h"

namespace Platform::Bundles {

BundleWriter::BundleWriter(std::string bundleName) : name_(std::move(bundleName)) {
    // Tests name_ because the parameter has already been moved from.
    if (name_.size() > BundleFormat::MAX_NAME_LENGTH || name_.find('\0') != std::string::npos) {
        throw System::ArgumentException("bundle name '" + name_ + "' cannot be stored");
    }
}

void BundleWriter::Add(std::string path, AssetKind kind, std::vector<uint8_t> bytes) {
    if (!BundleNames::IsAssetPath(path)) {
        throw System::ArgumentException("'" + path + "' is not a valid asset path");
    }
    if (kind == AssetKind::Any) {
        throw System::ArgumentException("an entry needs a concrete kind: " + path);
    }
    if (entries_.size() >= BundleFormat::MAX_ENTRY_COUNT) {
        throw System::ArgumentException("a bundle holds at most " +
                                        std::to_string(BundleFormat::MAX_ENTRY_COUNT) + " entries");
    }
    // The path is copied into the key, so the message below can still use it. On a duplicate the
    // earlier entry stays and the new bytes are lost.
    const auto [it, inserted] = entries_.try_emplace(path, Pending{kind, std::move(bytes)});
    if (!inserted) {
        throw System::ArgumentException("the bundle already holds " + path);
    }
}

void BundleWriter::AddText(std::string path, std::string_view text) {
    // The kind follows from the path's ending here too, and no terminating NUL is stored.
    Add(std::move(path), std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> BundleWriter::Build(std::span<const uint8_t> prefix) const {
    // flags and reserved keep their zero defaults, which DecodeHeader insists on.
    BundleHeader header;
    header.version = BundleFormat::VERSION;
    header.headerSize = BundleFormat::HEADER_SIZE;
    header.entryCount = static_cast<uint32_t>(entries_.size());
    header.nameLength = static_cast<uint32_t>(name_.size());
    uint64_t strings = 0;
    uint64_t payloads = 0;
    for (const auto& [path, pending] : entries_) {
        strings += path.size();
        payloads += pending.bytes.size();
    }
    // Must precede the cast to 32 bits. The entry limits alone allow 2^20 paths of 1024 bytes, far
    // over this limit.
    if (strings > BundleFormat::MAX_STRING_TABLE_SIZE) {
        throw System::ArgumentException("the paths of bundle " + name_ + " exceed the string table limit");
    }
    header.stringTableSize = static_cast<uint32_t>(strings);
    const uint64_t indexEnd = BundleFormat::IndexEnd(header);
    header.bundleSize = indexEnd + payloads;

    std::vector<uint8_t> out(prefix.size() + static_cast<size_t>(header.bundleSize));
    if (!prefix.empty()) {
        std::memcpy(out.data(), prefix.data(), prefix.size());
    }
    // Stored offsets and bundleSize count from here, so a prefix changes neither.
    uint8_t* base = out.data() + prefix.size();
    BundleFormat::EncodeHeader(header, base);
    std::memcpy(base + BundleFormat::HEADER_SIZE, name_.data(), name_.size());

    uint8_t* entry = base + BundleFormat::HEADER_SIZE + name_.size();
    uint8_t* string = entry + entries_.size() * BundleFormat::ENTRY_SIZE;
    uint32_t stringOffset = 0;
    // For bundle "ui" with a.txt (3 bytes) and b.txt (4 bytes) the index ends at 40 + 2 + 48 + 10
    // = 100; the payloads start at 100 and 103, the paths at 0 and 5, and bundleSize is 107.
    uint64_t payloadOffset = indexEnd;
    for (const auto& [path, pending] : entries_) {
        BundleFormat::PutU64(entry, payloadOffset);
        BundleFormat::PutU64(entry + 8, pending.bytes.size());
        BundleFormat::PutU32(entry + 16, stringOffset);
        // IsAssetPath caps paths at 1024 bytes, so the cast loses nothing.
        BundleFormat::PutU16(entry + 20, static_cast<uint16_t>(path.size()));
        entry[22] = static_cast<uint8_t>(pending.kind);
        entry[23] = BundleFormat::COMPRESSION_STORED;
        entry += BundleFormat::ENTRY_SIZE;
        std::memcpy(string + stringOffset, path.data(), path.size());
        stringOffset += static_cast<uint32_t>(path.size());
        // An empty vector may have a null data pointer, which memcpy must not be given. Such an
        // entry shares its offset with the one after it.
        if (!pending.bytes.empty()) {
            std::memcpy(base + payloadOffset, pending.bytes.data(), pending.bytes.size());
        }
        payloadOffset += pending.bytes.size();
    }
    return out;
}

}  // namespace Platform::Bundles
