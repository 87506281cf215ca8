#include "platform/settings/player_prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "platform/engine/debug.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using TestSupport::LogCapture;
using TestSupport::TempDir;
using TestSupport::WriteFile;

// TearDown runs before the members are destroyed, so a Close that still has changes to save finds
// the directory in place and its errors go to this test's log capture.
class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override { PlayerPrefs::Close(); }

    TempDir dir_;
    LogCapture log_;
};

TEST_F(PlayerPrefsTest, BeforeOpenCallsWorkInMemory) {
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("setting_sounds", 1);
    PlayerPrefs::SetString("debug_server", "10.0.0.1");
    EXPECT_TRUE(PlayerPrefs::HasKey("setting_sounds"));
    EXPECT_EQ(PlayerPrefs::GetInt("setting_sounds"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("debug_server"), "10.0.0.1");
    PlayerPrefs::DeleteKey("debug_server");
    EXPECT_FALSE(PlayerPrefs::HasKey("debug_server"));
    // Saving without a file must be harmless: the check at the end expects no logged error.
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("setting_sounds"));
    EXPECT_THAT(log_.Messages(LogType::Error), ::testing::IsEmpty());
}

TEST_F(PlayerPrefsTest, DefaultsForMissingAndMismatchedKeys) {
    PlayerPrefs::SetString("text", "12");
    PlayerPrefs::SetInt("number", 12);
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", -3), -3);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
    // The text "12" is not parsed as a number, nor is the number 12 turned into text; a key of the
    // other type counts as missing.
    EXPECT_EQ(PlayerPrefs::GetInt("text"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("number", "d"), "d");
}

TEST_F(PlayerPrefsTest, CloseSavesAndOpenReadsBack) {
    PlayerPrefs::Open(dir_.Str());
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("af_firstloading", 1);
    PlayerPrefs::SetString("__current_language_key__", "简体中文");
    // There is no Save before this, so the values read back below prove that Close writes them.
    PlayerPrefs::Close();

    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_FALSE(PlayerPrefs::HasKey("af_firstloading"))
        << "after Close the calls go to an empty memory store";
    EXPECT_TRUE(fs::exists(dir_ / "settings.db"));

    PlayerPrefs::Open(dir_.Str());
    EXPECT_EQ(PlayerPrefs::GetInt("af_firstloading"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("__current_language_key__"), "简体中文");
    EXPECT_THAT(log_.Messages(LogType::Error), ::testing::IsEmpty());
}

TEST_F(PlayerPrefsTest, OpenCreatesAMissingDataDirectory) {
    // Two levels are missing, so creating just the last directory would not be enough.
    const std::string data = (dir_ / "persistent/data").string();
    PlayerPrefs::Open(data);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    EXPECT_TRUE(fs::exists(data + "/settings.db"));
}

TEST_F(PlayerPrefsTest, WritesBeforeOpenAreNotCarriedIntoTheFile) {
    PlayerPrefs::SetInt("scratch", 1);
    PlayerPrefs::Open(dir_.Str());
    EXPECT_FALSE(PlayerPrefs::HasKey("scratch"));
}

TEST_F(PlayerPrefsTest, OpeningAgainSavesTheStoreItReplaces) {
    const std::string first = (dir_ / "first").string();
    const std::string second = (dir_ / "second").string();
    PlayerPrefs::Open(first);
    PlayerPrefs::SetInt("unsaved", 1);
    // The old store has to be saved before the file is read again; the other way round, the new
    // store would load the file without this value.
    PlayerPrefs::Open(first);
    EXPECT_EQ(PlayerPrefs::GetInt("unsaved"), 1)
        << "reopening the same directory must not lose unsaved changes";
    // Switching to another directory saves too: the second store must not see the first one's
    // keys, and returning to the first must find this change.
    PlayerPrefs::SetInt("also unsaved", 2);
    PlayerPrefs::Open(second);
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    PlayerPrefs::Open(first);
    EXPECT_EQ(PlayerPrefs::GetInt("also unsaved"), 2);
}

TEST_F(PlayerPrefsTest, EmptyDataDirectoryIsRejected) {
    EXPECT_THROW(PlayerPrefs::Open(""), System::ArgumentException);
    EXPECT_FALSE(PlayerPrefs::IsOpen());
}

TEST_F(PlayerPrefsTest, LogHandlerMayUsePlayerPrefsWhileASaveFails) {
    const std::string blocker = (dir_ / "not-a-directory").string();
    // A plain file stands where the data directory should be, so settings.db can be neither
    // created nor opened beneath it.
    WriteFile(blocker, "x");
    PlayerPrefs::Open(blocker);
    ASSERT_EQ(log_.Messages(LogType::Error).size(), 1u);

    std::vector<int> seen;
    // Added after the failed Open, so it sees just the failed Save. The handler calls back into
    // PlayerPrefs from inside the log call; if Save logged while holding a non-recursive lock,
    // this would deadlock.
    const EventHandle handle =
        Debug::LogMessageReceived().Add([&seen](const std::string&, const std::string&, LogType) {
            seen.push_back(PlayerPrefs::GetInt("x"));
        });
    PlayerPrefs::SetInt("x", 7);
    PlayerPrefs::Save();
    // The handler refers to `seen`, so it must be gone before the test body ends; Close in
    // TearDown could log once more.
    Debug::LogMessageReceived().Remove(handle);

    // One call, and it read 7: the change was already in memory and survived the failed write.
    EXPECT_EQ(seen, std::vector<int>{7});
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 7);
    EXPECT_EQ(log_.Messages(LogType::Error).size(), 2u);
}

}  // namespace
}  // namespace Platform
