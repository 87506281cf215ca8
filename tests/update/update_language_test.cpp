/*
 * Checks how the key = value text resource is parsed, how lookups fall back, and what is reported
 * when a key or the resource is absent. Some tests write their own text through the fixture,
 * others work with the packaged resource or remove it first. The table and the record of reported
 * keys are shared static state that Load renews, so the order of loading and reading matters.
 */
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "boot_screen_fixture.h"
#include "support/temp_dir.h"
#include "update/ui_update.h"
#include "update/update_language.h"

using namespace Platform;
using Framework::UpdateLanguage;

namespace {

class UpdateLanguageTest : public UpdateTests::BootScreenTest {};

TEST_F(UpdateLanguageTest, LinesAreParsedByTheirRules) {
    // A line splits at its first equals sign, so "formula = a = b" yields "a = b". Spaces and the
    // carriage return are trimmed from both sides, a later duplicate wins, and the last line
    // counts without a newline.
    WriteLanguage(
        "# a comment = not a text\n"
        "  boot_check =  Checking  \r\n"
        "\n"
        "   \t\n"
        "=orphan value\n"
        "no equals sign here\n"
        "boot_downloading = Downloading {0}K / {1}K\n"
        "formula = a = b\n"
        "  # indented comment = x\n"
        "empty =\n"
        "boot_check = Checking again");
    // Comparing the full map also catches a skipped line that slipped in. A key with an empty
    // value is kept, unlike a missing one.
    const std::map<std::string, std::string> expected = {{"boot_check", "Checking again"},
                                                         {"boot_downloading", "Downloading {0}K / {1}K"},
                                                         {"formula", "a = b"},
                                                         {"empty", ""}};
    EXPECT_EQ(UpdateLanguage::Texts(), expected);
    EXPECT_EQ(UpdateLanguage::Get("formula"), "a = b");
}

TEST_F(UpdateLanguageTest, AByteOrderMarkIsNotPartOfTheFirstKey) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the "b"
    // of boot_check is one.
    WriteLanguage(
        "\xEF\xBB\xBF"
        "boot_check = Checking\n");
    EXPECT_EQ(UpdateLanguage::Get("boot_check"), "Checking");
}

TEST_F(UpdateLanguageTest, AMissingKeyShowsItselfAndIsReportedOnce) {
    for (int frame = 0; frame < 60; ++frame) {
        EXPECT_EQ(UpdateLanguage::Get("no_such_key"), "no_such_key");
    }
    EXPECT_EQ(log.Count(LogType::Warning, "UpdateLanguage missing key: no_such_key"), 1u);
    // Loading forgets which keys were reported, so the next lookup warns again and the total
    // becomes 2.
    UpdateLanguage::Load();
    UpdateLanguage::Get("no_such_key");
    EXPECT_EQ(log.Count(LogType::Warning, "UpdateLanguage missing key: no_such_key"), 2u);
}

TEST_F(UpdateLanguageTest, AMissingOrUnreadableResourceLeavesNoTextsAndTheScreenShowsKeys) {
    const std::filesystem::path file = dir / "package" / "Resources" / "language.txt";
    std::filesystem::remove(file);
    UpdateLanguage::Load();
    EXPECT_EQ(log.Count(LogType::Warning, "UpdateLanguage: Resources/language.txt missing"), 1u);
    EXPECT_TRUE(UpdateLanguage::Texts().empty());

    std::filesystem::create_directories(file);  // a directory where the file should be: unreadable
    UpdateLanguage::Load();
    EXPECT_EQ(log.Count(LogType::Warning, "UpdateLanguage: Resources/language.txt missing"), 2u);

    LoadBoot();
    Framework::UIUpdate::instance();
    EXPECT_EQ(StatusText(), "boot_check");
}

TEST_F(UpdateLanguageTest, BinaryGarbageGivesNoCrashAndOnlyWhatLooksLikeLines) {
    std::string garbage(4096, '\0');
    // 131 is odd, so every run of 256 bytes holds each byte value once, including newline, "#" and
    // "=". The data is the same on every run.
    for (size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<char>((i * 131 + 7) % 256);
    }
    WriteLanguage(garbage + "\nboot_welcome = Hi\n");
    EXPECT_EQ(UpdateLanguage::Get("boot_welcome"), "Hi");
}

TEST_F(UpdateLanguageTest, TheSampleTextsCoverEveryKeyTheShellUses) {
    const std::set<std::string> keys = {"boot_check",         "boot_welcome",          "boot_downloading",
                                        "boot_error",         "boot_network",          "update_app_title",
                                        "update_app_desc",    "update_app_btn",        "update_error_title",
                                        "update_error_retry", "update_error_download", "update_error_disk"};
    UpdateLanguage::Load();
    for (const std::string& key : keys) {
        // Checked apart from Get, which returns the key itself when it is missing and so would
        // pass the non-empty check.
        EXPECT_TRUE(UpdateLanguage::Texts().contains(key)) << key;
        EXPECT_FALSE(UpdateLanguage::Get(key).empty()) << key;
    }
    EXPECT_EQ(UpdateLanguage::Get("boot_downloading"), "Downloading {0}K / {1}K");
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

}  // namespace
