// The on-disk layout of a bundle file (see FORMAT.md beside this header): constants, the asset kinds, and
// the little-endian field codec that the reader, the writer and the offset finder share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Platform::Bundles {

// How an entry's bytes are meant to be used; stored in the index, never guessed at load time.
enum class AssetKind : uint8_t {
    Text = 0,      // text assets and data assets: .bytes, .txt, .json, .asset and anything unknown
    Template = 1,  // an object template (.prefab): the engine's JSON object-tree format
    Picture = 2,   // .png, .jpg, .jpeg: kept as the encoded bytes
    Any = 255,     // a filter meaning "whatever kind"; never stored
};

const char* AssetKindName(AssetKind kind);

// The fixed header at the start of the bundle data, as decoded.
struct BundleHeader {
    uint16_t version = 0;
    uint16_t headerSize = 0;
    uint32_t flags = 0;
    uint32_t entryCount = 0;
    uint32_t nameLength = 0;
    uint32_t stringTableSize = 0;
    uint32_t reserved = 0;
    uint64_t bundleSize = 0;
};

class BundleFormat {
  public:
    BundleFormat() = delete;

    static constexpr std::array<uint8_t, 8> MAGIC = {0x89, 'R', 'S', 'B', '\r', '\n', 0x1A, '\n'};
    static constexpr uint16_t VERSION = 1;
    static constexpr uint32_t HEADER_SIZE = 40;
    static constexpr uint32_t ENTRY_SIZE = 24;
    static constexpr uint32_t MAX_NAME_LENGTH = 255;
    static constexpr uint32_t MAX_PATH_LENGTH = 1024;
    static constexpr uint32_t MAX_ENTRY_COUNT = 1u << 20;
    static constexpr uint32_t MAX_STRING_TABLE_SIZE = 1u << 28;
    // The offset finder looks this far into a file for the bundle data.
    static constexpr uint64_t MAX_PREFIX = 65536;
    static constexpr uint8_t COMPRESSION_STORED = 0;

    // The kind a packer gives a file by its ending (compared ignoring case).
    static AssetKind KindForPath(std::string_view path);

    static void PutU16(uint8_t* out, uint16_t value);
    static void PutU32(uint8_t* out, uint32_t value);
    static void PutU64(uint8_t* out, uint64_t value);
    static uint16_t GetU16(const uint8_t* in);
    static uint32_t GetU32(const uint8_t* in);
    static uint64_t GetU64(const uint8_t* in);

    static bool HasMagic(std::span<const uint8_t> bytes);
    // Decodes and checks the header's own fields (magic, version, size, flags, limits); the checks against
    // the file's length are the reader's. Nothing, with the reason in `error`, when a field is wrong.
    static std::optional<BundleHeader> DecodeHeader(std::span<const uint8_t> bytes, std::string* error);
    static void EncodeHeader(const BundleHeader& header, uint8_t* out);
    // Bytes from the start of the bundle data to its first payload.
    static uint64_t IndexEnd(const BundleHeader& header);
};

}  // namespace Platform::Bundles
