/*
 * Checks a small store of texts by key, kept as one JSON object in a data directory, and the
 * whole-file replacement helper for writing files. Store calls take the directory as an argument,
 * so each test works on its own temporary one and reads the file directly to see what was stored.
 * The captured log shows whether a broken file was set aside with a warning.
 */
#include "platform/device/native_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/exceptions.h"
#include "platform/device/atomic_file.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using TestSupport::LogCapture;
using TestSupport::ReadFile;
using TestSupport::TempDir;
using TestSupport::WriteFile;

class NativePrefsTest : public ::testing::Test {
  protected:
    std::string data() const { return dir_.Str(); }

    TempDir dir_;
    LogCapture log_;
};

TEST_F(NativePrefsTest, KeepsTextsByKeyInItsOwnFile) {
    EXPECT_EQ(NativePrefs::Get(data(), "k"), std::nullopt);
    NativePrefs::Set(data(), "k", "v1");
    // An empty text is a stored value and must read back as "", distinct from nullopt for a key
    // that was never set.
    NativePrefs::Set(data(), "other", "");
    NativePrefs::Set(data(), "k", "v2 \"quoted\" {json} \n");
    EXPECT_EQ(NativePrefs::Get(data(), "k"), "v2 \"quoted\" {json} \n");
    EXPECT_EQ(NativePrefs::Get(data(), "other"), "");
    EXPECT_TRUE(fs::exists(dir_ / "native_prefs.json"));
    EXPECT_FALSE(fs::exists(dir_ / "settings.db"));
    // Nothing but the store itself is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

TEST_F(NativePrefsTest, ABrokenFileIsUnreadableUntilTheNextWriteSetsItAside) {
    WriteFile(dir_ / "native_prefs.json", "{\"k\": ");
    EXPECT_THROW(NativePrefs::Get(data(), "k"), System::IOException);

    // Reading leaves the damaged file where it is; the write moves it to the ".broken" name and
    // starts a new store, so the old bytes can still be recovered.
    NativePrefs::Set(data(), "k", "fresh");
    EXPECT_EQ(NativePrefs::Get(data(), "k"), "fresh");
    EXPECT_EQ(ReadFile(dir_ / "native_prefs.json.broken"), "{\"k\": ");
    EXPECT_EQ(log_.Count(LogType::Warning, "native_prefs.json.broken"), 1u);
}

TEST_F(NativePrefsTest, OnlyAnObjectOfTextsIsAStore) {
    // Valid JSON is not enough: the top level must be an object and its values must be strings. A
    // number or null under the key is an error, not a missing key.
    for (const char* text : {"[]", "\"x\"", "{\"k\": 5}", "{\"k\": null}"}) {
        SCOPED_TRACE(text);
        WriteFile(dir_ / "native_prefs.json", text);
        EXPECT_THROW(NativePrefs::Get(data(), "k"), System::IOException);
    }
}

TEST_F(NativePrefsTest, RefusesTextsItCouldNotGiveBack) {
    NativePrefs::Set(data(), "k", "kept");
    // Neither "\xff\xfe" nor a lone "\xc3" is valid UTF-8, which JSON text requires. The refusal
    // has to come before the file is touched, so the earlier value survives.
    EXPECT_THROW(NativePrefs::Set(data(), "k", "\xff\xfe"), System::ArgumentException);
    EXPECT_THROW(NativePrefs::Set(data(), "\xc3", "v"), System::ArgumentException);
    EXPECT_EQ(NativePrefs::Get(data(), "k"), "kept");
}

TEST_F(NativePrefsTest, NoDirectoryIsAnError) {
    EXPECT_THROW(NativePrefs::Get("", "k"), System::IOException);
    EXPECT_THROW(NativePrefs::Set("", "k", "v"), System::IOException);
}

TEST(AtomicFileTest, ReplacesWholeOrNotAtAll) {
    TempDir dir;
    const std::string path = (dir / "sub" / "f.txt").string();
    // The folder "sub" does not exist yet; the write creates it.
    AtomicFile::Write(path, "one");
    AtomicFile::Write(path, "two");
    EXPECT_EQ(ReadFile(path), "two");

    fs::create_directories(dir / "taken");
    WriteFile(dir / "taken" / "inside", "x");
    // A directory with content cannot be replaced by a file, which forces the write to fail at its
    // target. Its content must survive, and the failed attempt must clean up after itself.
    EXPECT_THROW(AtomicFile::Write((dir / "taken").string(), "three"), System::IOException);
    EXPECT_EQ(ReadFile(dir / "taken" / "inside"), "x");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 2u);  // "sub" and "taken", no temporary file left
}

}  // namespace
}  // namespace Platform
