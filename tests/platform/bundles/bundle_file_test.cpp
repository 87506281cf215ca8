/*
 * Builds bundles in memory or on disk, opens them again, and checks the reader, the writer and the
 * search for a bundle behind a prefix. Most tests start from the same three assets under the name
 * "core.u", which fixes where each header field, index entry and payload lies. The damage tests
 * overwrite bytes at those places and expect a particular refusal. Errors must start with the name
 * of the source they came from, so the helpers open every in-memory bundle as "test.u".
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/bundles/bundle_file.h"
#include "platform/bundles/bundle_format.h"
#include "platform/bundles/bundle_offset_finder.h"
#include "platform/bundles/bundle_test_support.h"
#include "platform/bundles/bundle_writer.h"
#include "platform/bundles/memory_bundle_source.h"
#include "support/temp_dir.h"

using namespace Platform::Bundles;
using BundleTest::Bytes;
using BundleTest::Text;

namespace {

// The map sorts by path, and bundles keep that order whatever the order written here: entry 0 is
// launch.prefab, entry 1 is Main.lua.bytes and entry 2 is event.lua.bytes. The damage cases
// address entries by these numbers.
const std::map<std::string, std::string> kAssets = {
    {"Assets/Lua/Common/Main.lua.bytes", "return 1"},
    {"Assets/Lua/Common/Tools/event.lua.bytes", "local e = {}"},
    {"Assets/AssetsPackage/ui/launch.prefab", R"({"name": "launch"})"},
};

BundleFile OpenBytes(const std::vector<uint8_t>& bytes, uint64_t offset = 0) {
    return BundleFile::Open(std::make_shared<MemoryBundleSource>("test.u", bytes), offset);
}

// Returns the message of the refusal, or an empty string when the bundle opens. An I/O error gets
// a prefix of its own, so tests that require the message to start with "test.u: " accept only a
// format error.
std::string OpenError(const std::vector<uint8_t>& bytes) {
    try {
        OpenBytes(bytes);
    } catch (const System::FormatException& e) {
        return e.what();
    } catch (const System::IOException& e) {
        return std::string("IO: ") + e.what();
    }
    return "";
}

// Places in a bundle built from `kAssets` (name "core.u").
constexpr size_t kNameLength = 6;
// The index follows the header and the name: 40 + 6 = 46.
constexpr size_t kEntries = BundleFormat::HEADER_SIZE + kNameLength;
// Byte position of a field in the index. Within an entry, the payload offset is at 0 and its size
// at 8, both 64-bit; the path's offset in the string table is at 16 (32-bit) and its length at 20
// (16-bit); the kind is at 22 and the compression at 23, one byte each.
size_t EntryField(size_t entry, size_t field) {
    return kEntries + entry * BundleFormat::ENTRY_SIZE + field;
}

}  // namespace

TEST(BundleFileTest, RoundTripKeepsEveryAssetItsKindAndOrder) {
    BundleWriter writer("core.u");
    for (const auto& [path, text] : kAssets) {
        writer.AddText(path, text);
    }
    // Binary content with a zero byte and 0xFF shows that payloads are carried by length and not
    // handled as text.
    writer.Add("Assets/AssetsPackage/ui/a.png", {0x89, 'P', 'N', 'G', 0, 0xFF});
    writer.Add("Assets/empty.txt", {});
    const BundleFile bundle = OpenBytes(writer.Build());

    EXPECT_EQ(bundle.Name(), "core.u");
    ASSERT_EQ(bundle.EntryCount(), kAssets.size() + 2);
    for (const auto& [path, text] : kAssets) {
        const std::optional<size_t> entry = bundle.Find(path);
        ASSERT_TRUE(entry) << path;
        EXPECT_EQ(Text(bundle.Read(*entry)), text);
    }
    EXPECT_EQ(bundle.EntryAt(*bundle.Find("Assets/AssetsPackage/ui/launch.prefab")).kind,
              AssetKind::Template);
    EXPECT_EQ(bundle.EntryAt(*bundle.Find("Assets/AssetsPackage/ui/a.png")).kind, AssetKind::Picture);
    EXPECT_EQ(bundle.EntryAt(*bundle.Find("Assets/Lua/Common/Main.lua.bytes")).kind, AssetKind::Text);
    EXPECT_EQ(bundle.Read(*bundle.Find("Assets/AssetsPackage/ui/a.png")),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0, 0xFF}));
    EXPECT_TRUE(bundle.Read(*bundle.Find("Assets/empty.txt")).empty());
    // Strictly ascending paths: sorted, and with no path twice.
    for (size_t i = 1; i < bundle.EntryCount(); ++i) {
        EXPECT_LT(bundle.PathAt(i - 1), bundle.PathAt(i));
    }
}

TEST(BundleFileTest, SameContentInAnyOrderGivesTheSameBytes) {
    BundleWriter forward("core.u");
    BundleWriter backward("core.u");
    for (const auto& [path, text] : kAssets) {
        forward.AddText(path, text);
    }
    for (auto it = kAssets.rbegin(); it != kAssets.rend(); ++it) {
        backward.AddText(it->first, it->second);
    }
    // Equal bytes mean the output depends only on the content, not on the order of the calls that
    // added it.
    EXPECT_EQ(forward.Build(), backward.Build());
}

TEST(BundleFileTest, LayoutFollowsTheDocumentedTables) {
    const std::vector<uint8_t> bytes = BundleTest::MakeBundle("core.u", kAssets);
    const uint8_t* at = bytes.data();
    EXPECT_TRUE(BundleFormat::HasMagic(bytes));
    EXPECT_EQ(BundleFormat::GetU16(at + 8), 1);
    EXPECT_EQ(BundleFormat::GetU16(at + 10), 40);
    EXPECT_EQ(BundleFormat::GetU32(at + 16), kAssets.size());
    EXPECT_EQ(BundleFormat::GetU32(at + 20), kNameLength);
    EXPECT_EQ(BundleFormat::GetU64(at + 32), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(at) + 40, kNameLength), "core.u");
    size_t strings = 0;
    size_t payloads = 0;
    for (const auto& [path, text] : kAssets) {
        strings += path.size();
        payloads += text.size();
    }
    EXPECT_EQ(BundleFormat::GetU32(at + 24), strings);
    // Header, name, entries, string table and payloads follow one another with no padding. The
    // three paths take 37 + 32 + 39 = 108 bytes and the payloads 18 + 8 + 12 = 38, so the last
    // payload ends exactly at the end of the bundle.
    const uint64_t firstPayload = kEntries + kAssets.size() * BundleFormat::ENTRY_SIZE + strings;
    EXPECT_EQ(BundleFormat::GetU64(at + EntryField(0, 0)), firstPayload);
    EXPECT_EQ(firstPayload + payloads, bytes.size());
}

TEST(BundleFileTest, LookupsByNameAndDirectory) {
    const BundleFile bundle = OpenBytes(BundleTest::MakeBundle("core.u", kAssets));
    EXPECT_FALSE(bundle.Find("Assets/Lua/Common/main.lua.bytes")) << "paths are exact";
    EXPECT_FALSE(bundle.Find("launch.prefab"));
    // Unlike Find, which wants the exact full path, this takes just the file name and ignores
    // letter case.
    const std::optional<size_t> byName = bundle.FindByName("LAUNCH.prefab");
    ASSERT_TRUE(byName);
    EXPECT_EQ(bundle.PathAt(*byName), "Assets/AssetsPackage/ui/launch.prefab");

    // The range is half-open, first up to but not including last; sorted paths keep a directory's
    // assets next to each other. It matches whole directory names, so "Assets/Lua/Comm" finds
    // nothing under Common, and the closing slash may be left out.
    const auto [first, last] = bundle.RangeUnder("Assets/Lua/Common/");
    EXPECT_EQ(last - first, 2u);
    EXPECT_EQ(bundle.RangeUnder("Assets/Lua/Comm").second - bundle.RangeUnder("Assets/Lua/Comm").first, 0u);
    EXPECT_EQ(bundle.RangeUnder("Assets/Lua/Common/Tools").second -
                  bundle.RangeUnder("Assets/Lua/Common/Tools").first,
              1u);
}

TEST(BundleFileTest, OpensAtTheDataOffsetOfAPrefixedFileAndIgnoresTrailingBytes) {
    const std::vector<uint8_t> prefix(333, 0xAB);
    std::vector<uint8_t> bytes = BundleTest::MakeBundle("core.u", kAssets, prefix);
    // The header records the bundle's own size, so bytes after it are not part of the bundle and
    // must not stop it from opening.
    bytes.insert(bytes.end(), {1, 2, 3});
    const BundleFile bundle = OpenBytes(bytes, prefix.size());
    EXPECT_EQ(bundle.DataOffset(), prefix.size());
    EXPECT_EQ(Text(bundle.Read(*bundle.Find("Assets/Lua/Common/Main.lua.bytes"))), "return 1");
    EXPECT_NE(OpenError(bytes), "") << "the prefix is no bundle";
}

TEST(BundleFileTest, WriterRefusesPathsAndNamesTheFormatCannotHold) {
    BundleWriter writer("core.u");
    writer.AddText("Assets/a.txt", "1");
    EXPECT_THROW(writer.AddText("Assets/a.txt", "2"), System::ArgumentException);
    // In turn: an empty path, an empty segment, a parent segment, a leading slash, a backslash and
    // a trailing slash.
    for (const char* bad : {"", "Assets//a", "Assets/../a", "/Assets/a", "Assets\\a", "Assets/a/"}) {
        EXPECT_THROW(writer.AddText(bad, "x"), System::ArgumentException) << bad;
    }
    EXPECT_THROW(writer.Add("Assets/b", AssetKind::Any, {}), System::ArgumentException);
    EXPECT_THROW(BundleWriter(std::string(256, 'n')), System::ArgumentException);
}

TEST(BundleFileTest, RefusesTheBundleTruncatedAtEveryByte) {
    const std::vector<uint8_t> bytes = BundleTest::MakeBundle("core.u", kAssets);
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string error = OpenError(cut);
        // rfind with position 0 tests for a prefix. A cut that opened would give an empty string
        // and fail here too, so every length from 0 to one byte short has to be refused.
        EXPECT_EQ(error.rfind("test.u: ", 0), 0u) << "length " << length << ": " << error;
    }
}

TEST(BundleFileTest, RefusesDamagedHeadersAndIndexes) {
    const std::vector<uint8_t> good = BundleTest::MakeBundle("core.u", kAssets);
    const uint64_t firstPayload = BundleFormat::GetU64(good.data() + EntryField(0, 0));
    const uint64_t firstSize = BundleFormat::GetU64(good.data() + EntryField(0, 8));
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* expected;
    };
    // Each case changes one thing in a good bundle, and the expected text shows which check caught
    // it. Some values are chosen to wrap: path offset 0xFFFFFFF0 plus the 32-byte path of entry 1
    // comes to 16 in 32 bits, and a size of 2^64 - 4 added to a payload offset comes out small in
    // 64 bits. A check that adds before comparing would let both through.
    const std::vector<Case> cases = {
        {"bad magic", [](auto& b) { b[1] = 'X'; }, "bad magic"},
        {"text-mode copy", [](auto& b) { b[4] = '\n'; }, "bad magic"},
        {"future version", [](auto& b) { BundleFormat::PutU16(&b[8], 2); }, "version 2"},
        {"header size", [](auto& b) { BundleFormat::PutU16(&b[10], 48); }, "header size"},
        {"flags", [](auto& b) { BundleFormat::PutU32(&b[12], 1); }, "reserved"},
        {"reserved", [](auto& b) { BundleFormat::PutU32(&b[28], 7); }, "reserved"},
        {"huge entry count", [](auto& b) { BundleFormat::PutU32(&b[16], 0xFFFFFFFF); }, "entry count"},
        {"entry count past the bundle", [](auto& b) { BundleFormat::PutU32(&b[16], 1u << 20); },
         "smaller than its index"},
        {"entry count past the file",
         [](auto& b) {
             // A million entries need a claimed bundle size large enough to hold them. With 1 GiB
             // claimed, the index fits the bundle, and only the comparison with the real file
             // length can refuse it.
             BundleFormat::PutU32(&b[16], 1u << 20);
             BundleFormat::PutU64(&b[32], uint64_t{1} << 30);
         },
         "truncated"},
        {"huge string table", [](auto& b) { BundleFormat::PutU32(&b[24], 0xFFFFFFFF); }, "string table"},
        {"long name", [](auto& b) { BundleFormat::PutU32(&b[20], 256); }, "too long"},
        {"bundle size past the file", [](auto& b) { BundleFormat::PutU64(&b[32], b.size() + 1); },
         "truncated"},
        {"bundle size below the index", [](auto& b) { BundleFormat::PutU64(&b[32], 41); },
         "smaller than its index"},
        {"huge bundle size", [](auto& b) { BundleFormat::PutU64(&b[32], ~uint64_t{0}); }, "truncated"},
        {"path outside the string table",
         [](auto& b) { BundleFormat::PutU32(&b[EntryField(1, 16)], 0xFFFFFFF0); },
         "outside the string table"},
        {"path length zero", [](auto& b) { BundleFormat::PutU16(&b[EntryField(1, 20)], 0); }, "path length"},
        {"path running past the table", [](auto& b) { BundleFormat::PutU16(&b[EntryField(2, 20)], 1000); },
         "outside the string table"},
        {"unknown kind", [](auto& b) { b[EntryField(0, 22)] = 9; }, "unknown kind"},
        {"compressed", [](auto& b) { b[EntryField(0, 23)] = 1; }, "compression"},
        {"overlapping entries",
         [firstPayload](auto& b) { BundleFormat::PutU64(&b[EntryField(1, 0)], firstPayload); },
         "overlapping"},
        {"payload outside the file",
         [](auto& b) { BundleFormat::PutU64(&b[EntryField(0, 0)], uint64_t{1} << 40); }, "overlapping"},
        {"size past the bundle",
         [](auto& b) { BundleFormat::PutU64(&b[EntryField(2, 8)], ~uint64_t{0} - 3); }, "past the end"},
        {"gap between entries",
         [firstSize](auto& b) { BundleFormat::PutU64(&b[EntryField(0, 8)], firstSize - 1); }, "instead of"},
        {"bytes after the last entry",
         [](auto& b) {
             // Making the last entry one byte shorter leaves the bundle's final byte owned by no
             // entry.
             const uint64_t size = BundleFormat::GetU64(&b[EntryField(2, 8)]);
             BundleFormat::PutU64(&b[EntryField(2, 8)], size - 1);
         },
         "belong to none"},
        {"repeated path", [](auto& b) { std::memcpy(&b[EntryField(1, 16)], &b[EntryField(0, 16)], 6); },
         "repeats a path"},
        {"unsorted paths",
         [](auto& b) {
             // Swaps the path references of the first and last entries, six bytes each for offset
             // and length. Both paths stay valid, so only their order is wrong.
             std::vector<uint8_t> first(&b[EntryField(0, 16)], &b[EntryField(0, 22)]);
             std::memcpy(&b[EntryField(0, 16)], &b[EntryField(2, 16)], 6);
             std::memcpy(&b[EntryField(2, 16)], first.data(), 6);
         },
         "out of order"},
        {"NUL in a path", [firstPayload](auto& b) { b[firstPayload - 1] = 0; }, "NUL"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that damage does not add up.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        const std::string error = OpenError(bytes);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.rfind("test.u: ", 0), 0u) << c.name << ": " << error;
    }
}

TEST(BundleFileTest, ErrorsFromFilesNameTheFile) {
    TestSupport::TempDir dir;
    const std::vector<uint8_t> bytes = BundleTest::MakeBundle("core.u", kAssets);
    const std::string path = (dir / "cut.u").string();
    // One byte is left off the end while the header still gives the full size.
    BundleTest::WriteBytes(path, std::span(bytes).first(bytes.size() - 1));
    try {
        BundleFile::OpenFile(path);
        FAIL() << "opened a truncated file";
    } catch (const System::FormatException& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ": truncated", 0), 0u) << e.what();
    }
    EXPECT_THROW(BundleFile::OpenFile((dir / "missing.u").string()), System::IOException);
    EXPECT_THROW(BundleFile::OpenFile(dir.Str()), System::IOException) << "a directory is no bundle";
}

TEST(BundleFileTest, AFileThatShrinksAfterOpeningFailsTheReadInsteadOfReadingBeyondIt) {
    TestSupport::TempDir dir;
    const std::string path = (dir / "core.u").string();
    BundleTest::WriteBytes(path, BundleTest::MakeBundle("core.u", kAssets));
    const BundleFile bundle = BundleFile::OpenFile(path);
    // The index was read while the file was whole, so the last entry still looks valid. Its
    // payload lies beyond byte 200, so the read itself has to notice that the bytes are gone.
    std::filesystem::resize_file(path, 200);
    const size_t last = bundle.EntryCount() - 1;
    EXPECT_THROW(bundle.Read(last), System::IOException);
}

TEST(BundleOffsetFinderTest, FindsTheHeaderOfTheAskedBundleBehindAnyPrefix) {
    TestSupport::TempDir dir;
    const std::vector<uint8_t> decoy = BundleTest::MakeBundle("other.u", {{"Assets/x", "x"}});
    // The real bundle sits behind three distractions: a false start of six bytes, a complete
    // bundle called "other.u" at offset 6, and 777 bytes that each repeat the first byte of the
    // false start. The search must go on past each of them until the name fits.
    std::vector<uint8_t> prefix = {0x89, 'R', 'S', 'B', 0, 0};  // a magic-looking start that is no header
    prefix.insert(prefix.end(), decoy.begin(), decoy.end());
    prefix.resize(prefix.size() + 777, 0x89);
    const std::vector<uint8_t> bytes = BundleTest::MakeBundle("Core.u", kAssets, prefix);
    const std::string path = (dir / "core.u").string();
    BundleTest::WriteBytes(path, bytes);

    EXPECT_EQ(BundleOffsetFinder::Find(path, "core.u"), prefix.size()) << "names compare ignoring case";
    EXPECT_EQ(BundleOffsetFinder::Find(path, "other.u"), 6u);
    EXPECT_EQ(BundleOffsetFinder::Find(path, ""), 6u) << "an empty name takes the first header";
    // Zero also stands for "not found", whether the name is absent or the file is missing, so a
    // caller cannot tell it from a bundle that starts at the first byte.
    EXPECT_EQ(BundleOffsetFinder::Find(path, "absent.u"), 0u);
    EXPECT_EQ(BundleOffsetFinder::Find((dir / "missing.u").string(), "core.u"), 0u);
    const BundleFile bundle = BundleFile::OpenFile(path, BundleOffsetFinder::Find(path, "core.u"));
    EXPECT_EQ(bundle.Name(), "Core.u");
}

TEST(BundleOffsetFinderTest, LooksNoFurtherThanTheLargestPrefix) {
    const auto offsetWithPrefix = [](size_t length) {
        const std::vector<uint8_t> prefix(length, 0);
        const MemoryBundleSource source("test.u", BundleTest::MakeBundle("core.u", kAssets, prefix));
        return BundleOffsetFinder::Find(source, "core.u");
    };
    EXPECT_EQ(offsetWithPrefix(0), 0u);
    // The limit is inclusive: a header exactly MAX_PREFIX bytes in is found, and one byte further
    // it is not.
    EXPECT_EQ(offsetWithPrefix(BundleFormat::MAX_PREFIX), BundleFormat::MAX_PREFIX);
    EXPECT_EQ(offsetWithPrefix(BundleFormat::MAX_PREFIX + 1), 0u);
    // Two bytes cannot hold a header, so the search has to end without a match.
    const MemoryBundleSource tiny("tiny", {0x89, 'R'});
    EXPECT_EQ(BundleOffsetFinder::Find(tiny, ""), 0u);
}
