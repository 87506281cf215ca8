// The index of a download directory: which files it vouches for, how it notices changes made behind its
// back, what it keeps across runs, and that a damaged index file is rebuilt rather than believed.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/bundle_index.h"
#include "platform/bundles/file_name_table.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Platform::Bundles::BundleIndex;
using Platform::Bundles::FileNameTable;
using Source = BundleIndex::Source;

class BundleIndexTest : public ::testing::Test {
  protected:
    // Loaded indexes are shared by the whole process, so they are dropped before and after each
    // test. The directory is one level below the temporary one because the index file is stored
    // beside it, as "Bundles.index".
    BundleIndexTest() {
        BundleIndex::ForgetLoaded();
        fs::create_directories(Dir());
    }
    ~BundleIndexTest() override { BundleIndex::ForgetLoaded(); }

    fs::path Dir() const { return temp.Path() / "Bundles"; }
    void Write(const std::string& name, size_t size) {
        TestSupport::WriteFile(Dir() / name, std::string(size, 'z'));
    }

    // name -> vouched length (or NOT_VOUCHED), as a reader sees the directory now.
    std::map<std::string, int64_t> Seen(Source* source = nullptr) {
        std::map<std::string, int64_t> seen;
        // Read hands the files to the callback and returns where the knowledge came from: a scan,
        // the saved index, or a new listing compared with it.
        const Source how = BundleIndex::For(Dir())->Read([&](const BundleIndex::Files& files) {
            for (const auto& entry : files.Entries()) {
                seen[entry.name] = entry.value.length;
            }
        });
        if (source != nullptr) {
            *source = how;
        }
        return seen;
    }
    // Stands in for a new run of the program: with nothing loaded, the next For has to go by what
    // is on disk.
    static void Restart() { BundleIndex::ForgetLoaded(); }

    TestSupport::TempDir temp;
};

constexpr int64_t NOT_VOUCHED = BundleIndex::NOT_VOUCHED;

TEST_F(BundleIndexTest, AFirstReadScansAndTakesEveryWholeFileAtItsLength) {
    Write("a.u", 3);
    Write("b.u.part", 2);
    fs::create_directories(Dir() / "sub");
    Source source{};
    // The partial file is listed but not vouched for, and the subdirectory does not appear at all.
    EXPECT_EQ(Seen(&source), (std::map<std::string, int64_t>{{"a.u", 3}, {"b.u.part", NOT_VOUCHED}}));
    EXPECT_EQ(source, Source::Scan);
    EXPECT_TRUE(fs::exists(temp.Path() / "Bundles.index"));
    EXPECT_EQ(BundleIndex::For(Dir())->IndexPath(), temp.Path() / "Bundles.index");
    EXPECT_EQ(BundleIndex::For(Dir().string() + "/"), BundleIndex::For(Dir())) << "one index per directory";
}

TEST_F(BundleIndexTest, AnUnchangedDirectoryIsBelievedWithoutReadingIt) {
    Write("a.u", 3);
    Seen();
    Restart();
    // A length changed inside a file does not change its directory; the index still says 3.
    Write("a.u", 9);
    Source source{};
    EXPECT_EQ(Seen(&source), (std::map<std::string, int64_t>{{"a.u", 3}}));
    EXPECT_EQ(source, Source::Index);
}

TEST_F(BundleIndexTest, ChangesBehindItsBackAreFoundByTheNamesAndInodes) {
    for (const char* name : {"kept.u", "deleted.u", "replaced.u"}) {
        Write(name, 4);
    }
    Seen();
    Restart();
    fs::remove(Dir() / "deleted.u");
    Write("other", 4);
    // Renaming keeps the inode of "other", so "replaced.u" has a familiar name and the same length
    // but a different inode.
    fs::rename(Dir() / "other", Dir() / "replaced.u");
    Write("new.u", 5);
    Source source{};
    // Just the untouched file keeps its length. The replaced and the new one are listed without
    // being vouched for, and the deleted one is gone.
    EXPECT_EQ(Seen(&source), (std::map<std::string, int64_t>{
                                 {"kept.u", 4}, {"replaced.u", NOT_VOUCHED}, {"new.u", NOT_VOUCHED}}));
    EXPECT_EQ(source, Source::Listing);
    EXPECT_EQ(Seen(&source).size(), 3u);
    EXPECT_EQ(source, Source::Index) << "the new reading is kept";
}

TEST_F(BundleIndexTest, AddedFilesAreVouchedForAndRemovedOnesAreNot) {
    // The directory has to be read once first, or the Save below would be refused.
    Seen();
    Write("fresh.u", 6);
    BundleIndex::For(Dir())->Add("fresh.u", 6);
    Write("gone.u", 2);
    BundleIndex::For(Dir())->Add("gone.u", 2);
    // Takes back the vouching and not the file, which stays on disk and is therefore still listed
    // after the restart. The name is matched in any letter case.
    BundleIndex::For(Dir())->Remove("GONE.U");
    ASSERT_TRUE(BundleIndex::For(Dir())->Save());
    Restart();
    EXPECT_EQ(Seen(), (std::map<std::string, int64_t>{{"fresh.u", 6}, {"gone.u", NOT_VOUCHED}}));
}

TEST_F(BundleIndexTest, ADamagedOrCutIndexFileIsRebuiltFromAScan) {
    Write("a.u", 3);
    Seen();
    const fs::path file = BundleIndex::For(Dir())->IndexPath();
    const std::string good = TestSupport::ReadFile(file);
    // The last three have the right shape but break a rule: the end line counts two entries where
    // there is one, a name leads out of the directory, and the stamp holds a letter among its
    // numbers.
    const std::vector<std::string> damages = {
        "",
        "not an index\n",
        good.substr(0, good.size() - 3),
        "reelshell bundle index 1\nstamp -\n3 1 a.u\nend 2\n",
        "reelshell bundle index 1\nstamp -\n3 1 ../a.u\nend 1\n",
        "reelshell bundle index 1\nstamp 1 2 x 4\nend 0\n",
    };
    for (const std::string& damage : damages) {
        SCOPED_TRACE(damage);
        TestSupport::WriteFile(file, damage);
        Restart();
        // The file is now 7 bytes long while the damaged texts that list it say 3, so a result of
        // 7 can only come from a scan.
        Write("a.u", 7);
        Source source{};
        EXPECT_EQ(Seen(&source), (std::map<std::string, int64_t>{{"a.u", 7}}));
        EXPECT_EQ(source, Source::Scan);
    }
}

TEST_F(BundleIndexTest, NothingIsSavedBeforeTheDirectoryWasRead) {
    // An empty index saved now would disown every file already there at the next run.
    Write("a.u", 3);
    EXPECT_FALSE(BundleIndex::For(Dir())->Save());
    // Adding a file does not get round the refusal: there is still no index file afterwards.
    BundleIndex::For(Dir())->Add("a.u", 3);
    EXPECT_FALSE(fs::exists(BundleIndex::For(Dir())->IndexPath()));
    Restart();
    EXPECT_EQ(Seen(), (std::map<std::string, int64_t>{{"a.u", 3}}));
}

TEST_F(BundleIndexTest, AMissingDirectoryHasNoFiles) {
    fs::remove_all(Dir());
    Source source{};
    EXPECT_TRUE(Seen(&source).empty());
    EXPECT_EQ(source, Source::NoDirectory);
}

TEST(FileNameTableTest, FindsInAnyLetterCaseAndStaysRightThroughManyErasures) {
    // Against an ordinary map keyed by the lowered names, over random sets, replacements and erasures.
    FileNameTable<int> table;
    std::map<std::string, int> reference;
    // A fixed seed makes a failure repeat itself with the same steps.
    std::mt19937 random(7);
    const auto lower = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    for (int step = 0; step < 20000; ++step) {
        // Six hundred numbers in two spellings give at most 600 distinct keys, so 20000 steps
        // replace and erase the same ones again and again. "f5.u" and "f5.U" must land on one
        // entry.
        std::string name = "f" + std::to_string(random() % 600) + (random() % 2 ? ".u" : ".U");
        const int value = static_cast<int>(random() % 1000);
        if (random() % 3 == 0) {
            // Erase reports whether there was something to remove, which must agree with the
            // reference each time.
            EXPECT_EQ(table.Erase(name), reference.erase(lower(name)) > 0) << name;
        } else {
            table.Set(name, value);
            reference[lower(name)] = value;
        }
        if (step % 500 == 0) {
            // Equal sizes, with each reference key found, mean that the table holds no entry that
            // should be gone.
            ASSERT_EQ(table.Size(), reference.size());
            for (const auto& [key, expected] : reference) {
                const int* found = table.Find(key);
                ASSERT_NE(found, nullptr) << key;
                EXPECT_EQ(*found, expected) << key;
            }
        }
    }
    EXPECT_EQ(table.Find("nothing.u"), nullptr);
}

TEST(FileNameTableTest, KeepsTheNameAsFirstStored) {
    FileNameTable<int> table;
    table.Set("Main_AB.json", 1);
    // The second Set changes the value but not the spelling: the entry stays "Main_AB.json" and
    // now holds 2.
    table.Set("main_ab.JSON", 2);
    ASSERT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.FindEntry("MAIN_ab.json")->name, "Main_AB.json");
    EXPECT_EQ(*table.Find("main_ab.json"), 2);
}

}  // namespace
