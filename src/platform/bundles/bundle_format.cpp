/*
 * Converts bundle headers between their byte layout and BundleHeader, and supplies the
 * little-endian integer helpers that the index reader uses as well. DecodeHeader and EncodeHeader
 * spell out the same field positions separately, so a layout change must be made in both.
 * DecodeHeader returns a header only after checking its limits, and IndexEnd depends on those
 * limits for its arithmetic.
 */
#include "platform/bundles/bundle_format.h"
#include "base/ascii.h"

#include <algorithm>
#include <cstring>

#include "platform/bundles/bundle_names.h"

namespace Platform::Bundles {

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text:
            return "text";
        case AssetKind::Template:
            return "template";
        case AssetKind::Picture:
            return "picture";
        case AssetKind::Any:
            return "any";
    }
    // Reached only by a value that matches no enumerator, such as one cast from a raw number.
    return "unknown";
}

// Goes by the ending alone, ignoring case: "Icon.PNG" is a Picture, while "Main.lua.bytes" and a
// path with no extension fall through to Text.
AssetKind BundleFormat::KindForPath(std::string_view path) {
    const std::string lower = Ascii::ToLower(path);
    const auto endsWith = [&lower](std::string_view suffix) {
        return lower.size() >= suffix.size() &&
               lower.compare(lower.size() - suffix.size(), suffix.size(), suffix.data(), suffix.size()) == 0;
    };
    if (endsWith(".prefab")) {
        return AssetKind::Template;
    }
    if (endsWith(".png") || endsWith(".jpg") || endsWith(".jpeg")) {
        return AssetKind::Picture;
    }
    return AssetKind::Text;
}

// Shifting writes the lowest byte first whatever the host's byte order: 0x1234 becomes 34 12. The
// caller provides the room.
void BundleFormat::PutU16(uint8_t* out, uint16_t value) {
    for (int i = 0; i < 2; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void BundleFormat::PutU32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void BundleFormat::PutU64(uint8_t* out, uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint16_t BundleFormat::GetU16(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

// Starts from the last byte, which is the most significant: 78 56 34 12 builds up 0x12, 0x1234 and
// so on to 0x12345678.
uint32_t BundleFormat::GetU32(const uint8_t* in) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | in[i];
    }
    return value;
}

uint64_t BundleFormat::GetU64(const uint8_t* in) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | in[i];
    }
    return value;
}

// The length test must come first, since std::equal reads as many bytes as MAGIC holds.
bool BundleFormat::HasMagic(std::span<const uint8_t> bytes) {
    return bytes.size() >= MAGIC.size() && std::equal(MAGIC.begin(), MAGIC.end(), bytes.begin());
}

// A refusal returns nullopt and, when `error` is not null, stores the reason there; success leaves
// `error` untouched.
std::optional<BundleHeader> BundleFormat::DecodeHeader(std::span<const uint8_t> bytes, std::string* error) {
    const auto fail = [error](std::string reason) -> std::optional<BundleHeader> {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return std::nullopt;
    };
    if (bytes.size() < HEADER_SIZE) {
        return fail("truncated header");
    }
    if (!HasMagic(bytes)) {
        return fail("bad magic (not a bundle)");
    }
    const uint8_t* in = bytes.data();
    BundleHeader header;
    header.version = GetU16(in + 8);
    header.headerSize = GetU16(in + 10);
    header.flags = GetU32(in + 12);
    header.entryCount = GetU32(in + 16);
    header.nameLength = GetU32(in + 20);
    header.stringTableSize = GetU32(in + 24);
    header.reserved = GetU32(in + 28);
    header.bundleSize = GetU64(in + 32);
    if (header.version != VERSION) {
        return fail("unsupported format version " + std::to_string(header.version));
    }
    if (header.headerSize != HEADER_SIZE) {
        return fail("bad header size " + std::to_string(header.headerSize));
    }
    if (header.flags != 0 || header.reserved != 0) {
        return fail("reserved header fields are not zero");
    }
    // These three limits must be checked before IndexEnd is called below, because they bound the
    // terms it adds up.
    if (header.nameLength > MAX_NAME_LENGTH) {
        return fail("bundle name of " + std::to_string(header.nameLength) + " bytes is too long");
    }
    if (header.entryCount > MAX_ENTRY_COUNT) {
        return fail("entry count " + std::to_string(header.entryCount) + " is over the limit");
    }
    if (header.stringTableSize > MAX_STRING_TABLE_SIZE) {
        return fail("string table of " + std::to_string(header.stringTableSize) + " bytes is over the limit");
    }
    // Equality passes: such a bundle has no payload bytes, only an index.
    if (header.bundleSize < IndexEnd(header)) {
        return fail("bundle size " + std::to_string(header.bundleSize) + " is smaller than its index");
    }
    return header;
}

// Writes the fields as given, without DecodeHeader's checks, so the caller must fill in valid
// values. The last field ends at byte 40, so `out` needs at least that much room.
void BundleFormat::EncodeHeader(const BundleHeader& header, uint8_t* out) {
    std::memcpy(out, MAGIC.data(), MAGIC.size());
    PutU16(out + 8, header.version);
    PutU16(out + 10, header.headerSize);
    PutU32(out + 12, header.flags);
    PutU32(out + 16, header.entryCount);
    PutU32(out + 20, header.nameLength);
    PutU32(out + 24, header.stringTableSize);
    PutU32(out + 28, header.reserved);
    PutU64(out + 32, header.bundleSize);
}

// The distance from the start of the bundle data to the first payload: header, name, entry
// records, then string table. The entry count is widened before the multiplication so that the
// product is formed in 64 bits.
uint64_t BundleFormat::IndexEnd(const BundleHeader& header) {
    // Every term is bounded by the header limits, so the sum cannot overflow.
    return uint64_t{HEADER_SIZE} + header.nameLength + uint64_t{header.entryCount} * ENTRY_SIZE +
           header.stringTableSize;
}

}  // namespace Platform::Bundles
