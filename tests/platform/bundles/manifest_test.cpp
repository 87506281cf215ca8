/*
 * Checks the readers and writers of bundle metadata: the rule for plain file names, manifests,
 * manifest versions, the versions registry and the version list. Literal text goes in, and the
 * tests compare the parsed fields, the lookups and the text written back. Refusal tests also match
 * part of the error message or its reason, so that a case cannot pass by failing for some other
 * cause. The manifest, version and registry tests share one sample manifest, and each test that
 * touches the disk works in a temporary directory of its own.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/bundle_names.h"
#include "platform/bundles/bundle_test_support.h"
#include "platform/bundles/manifest.h"
#include "platform/bundles/manifest_version.h"
#include "platform/bundles/version_list.h"
#include "platform/bundles/versions_registry.h"
#include "support/temp_dir.h"

using namespace Platform::Bundles;

namespace {

// Bundles and assets refer to bundles by zero-based position, so reordering the list changes what
// the tests find. The first two bundles depend on each other, a cycle that must parse; the third
// has an empty hash and no "dependencies". CommonX begins with the folder name Common without
// lying in that folder, which the folder lookups rely on.
constexpr const char* kManifest = R"({"format":1,
  "bundles":[{"name":"lua_core.u","file":"aa.u","hash":"aa","size":10,"dependencies":[1]},
             {"name":"ui.u","file":"bb.u","hash":"BB","size":20,"dependencies":[0]},
             {"name":"pics.u","file":"cc.u","hash":"","size":0}],
  "assets":[{"path":"Assets/Lua/Common/Main.lua.bytes","bundle":0},
            {"path":"Assets/Lua/Common/Tools/event.lua.bytes","bundle":0},
            {"path":"Assets/AssetsPackage/ui/a.png","bundle":2},
            {"path":"Assets/Lua/CommonX.lua.bytes","bundle":1}]})";

// Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
// that returns one. A failed parse therefore still hands back null, and callers that dereference
// the result must assert on it first.
std::shared_ptr<const Manifest> ParseOrFail(std::string_view json) {
    std::string error;
    auto manifest = Manifest::Parse(json, "m.json", &error);
    EXPECT_TRUE(manifest) << error;
    return manifest;
}

}  // namespace

TEST(BundleNamesTest, PlainFileNamesStayInTheirDirectory) {
    for (const char* good : {"a.u", "main_ab.json", "versions.json", "Lua Core.u", ".hidden"}) {
        EXPECT_TRUE(BundleNames::IsPlainFileName(good)) << good;
    }
    // Two dots are refused even inside a name, as in "a..u", while the single leading dot of
    // ".hidden" above is accepted.
    for (const char* bad : {"", ".", "..", "../a.u", "a/b.u", "a\\b.u", "/a.u", "a..u", "a\nb", "a\x01"}) {
        EXPECT_FALSE(BundleNames::IsPlainFileName(bad)) << bad;
    }
    // The explicit length of 3 keeps the embedded NUL. As a plain C string, as in the loops above,
    // the name would end at the NUL and arrive as the harmless "a".
    EXPECT_FALSE(BundleNames::IsPlainFileName(std::string("a\0b", 3)));
    // One character more than the 255 that common file systems allow for a name.
    EXPECT_FALSE(BundleNames::IsPlainFileName(std::string(256, 'a')));
}

TEST(ManifestTest, ParsesAndWritesBackTheSameManifest) {
    const auto manifest = ParseOrFail(kManifest);
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->Bundles().size(), 3u);
    EXPECT_EQ(manifest->Bundles()[1].hash, "BB");
    EXPECT_EQ(manifest->Bundles()[2].dependencies.size(), 0u);
    // Compares the second writing with the first, not with kManifest, whose line breaks and
    // spacing the writer need not reproduce.
    const auto again = ParseOrFail(manifest->ToJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ToJson(), manifest->ToJson());

    const ManifestAsset* main = manifest->FindAsset("Assets/Lua/Common/Main.lua.bytes");
    ASSERT_TRUE(main);
    EXPECT_EQ(manifest->BundleOf(*main).name, "lua_core.u");
    // Asset lookup is case-sensitive: the same path in lower case finds nothing.
    EXPECT_FALSE(manifest->FindAsset("assets/lua/common/main.lua.bytes"));
    EXPECT_EQ(manifest->FindBundle("ui.u")->file, "bb.u");
    // The index 0 in the dependencies of ui.u resolves to the first bundle, lua_core.u.
    EXPECT_EQ(manifest->DependenciesOf(*manifest->FindBundle("ui.u")).front()->name, "lua_core.u");

    const auto under = manifest->FindAssetsUnder("Assets/Lua/Common/");
    ASSERT_EQ(under.size(), 2u) << "CommonX is no member of Common";
    EXPECT_EQ(under[0]->path, "Assets/Lua/Common/Main.lua.bytes");
    // The folder gives the same two assets with or without its closing slash. A bare prefix
    // comparison would also take CommonX.lua.bytes and return three.
    EXPECT_EQ(manifest->FindAssetsUnder("Assets/Lua/Common").size(), 2u);
    // An empty folder name selects nothing rather than all four assets.
    EXPECT_TRUE(manifest->FindAssetsUnder("").empty());
}

TEST(ManifestTest, RefusesManifestsWhoseNamesOrIndicesCouldMislead) {
    // The text is pasted between the list brackets, so one case can pass several objects separated
    // by commas, as the duplicate-name cases do.
    const auto withBundle = [](const std::string& bundle) {
        return R"({"format":1,"bundles":[)" + bundle + R"(],"assets":[]})";
    };
    // Supplies exactly one bundle, so index 0 is valid and index 1 is the first one out of range.
    const auto withAsset = [](const std::string& asset) {
        return R"({"format":1,"bundles":[{"name":"a.u","file":"a.u"}],"assets":[)" + asset + "]}";
    };
    // Each pair holds the JSON and a fragment its error must contain. The size
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer, and must be refused
    // as a negative size instead of being taken as a huge one. In the raw string "sub\\a.u" both
    // backslashes reach the parser, where the JSON escape turns them into one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[]", "not a JSON object"},
        {"{", "not a JSON object"},
        {R"({"bundles":[],"assets":[]})", "format"},
        {R"({"format":2,"bundles":[],"assets":[]})", "format"},
        {R"({"format":1,"bundles":{},"assets":[]})", "lists"},
        {withBundle(R"({"name":"../x.u","file":"a.u"})"), "plain file name"},
        {withBundle(R"({"name":"a.u","file":"../../etc/passwd"})"), "plain file name"},
        {withBundle(R"({"name":"a.u","file":"sub/a.u"})"), "plain file name"},
        {withBundle(R"({"name":"a.u","file":"sub\\a.u"})"), "plain file name"},
        {withBundle(R"({"name":"a.u","file":".."})"), "plain file name"},
        {withBundle(R"({"name":"a.u","file":"a.u","hash":"not-hex"})"), "hexadecimal"},
        {withBundle(R"({"name":"a.u","file":"a.u","hash":7})"), "hash"},
        {withBundle(R"({"name":"a.u","file":"a.u","size":-1})"), "negative size"},
        {withBundle(R"({"name":"a.u","file":"a.u","size":"9"})"), "size"},
        {withBundle(R"({"name":"a.u","file":"a.u","size":18446744073709551615})"), "negative size"},
        {withBundle(R"({"name":"a.u","file":"a.u","dependencies":[1]})"), "out of range"},
        {withBundle(R"({"name":"a.u","file":"a.u","dependencies":[-1]})"), "out of range"},
        {withBundle(R"({"name":"a.u","file":"a.u","dependencies":["b.u"]})"), "not an index"},
        {withBundle(R"({"name":"a.u","file":"a.u"},{"name":"a.u","file":"b.u"})"), "twice"},
        {withAsset(R"({"path":"Lua/a.bytes","bundle":0})"), "below Assets/"},
        {withAsset(R"({"path":"Assets/../x","bundle":0})"), "below Assets/"},
        {withAsset(R"({"path":"Assets/a","bundle":1})"), "out of range"},
        {withAsset(R"({"path":"Assets/a","bundle":0},{"path":"Assets/a","bundle":0})"), "twice"},
        {withAsset(R"({"path":"Assets/a"})"), "index \"bundle\""},
    };
    for (const auto& [json, expected] : cases) {
        std::string error;
        EXPECT_FALSE(Manifest::Parse(json, "m.json", &error)) << json;
        EXPECT_NE(error.find(expected), std::string::npos) << json << " -> " << error;
        // Searching backwards from position 0 can match only at the very start, so this demands
        // that the message begin with the source name given to Parse.
        EXPECT_EQ(error.rfind("m.json: ", 0), 0u) << error;
    }
}

TEST(ManifestVersionTest, NamesTheFileByTheRuleAndLoadsTheManifestFromItsBundle) {
    // Only the name is put in lower case; the hash keeps its case.
    EXPECT_EQ(ManifestVersion::FileNameFor("Main", "Ab12"), "main_Ab12.json");
    // The empty fourth field is the file name. While it is empty, FileName() builds the name from
    // name and hash; once it is set below, it wins over the rule.
    ManifestVersion version{"Main", "ab", 5, "", nullptr};
    EXPECT_EQ(version.FileName(), "main_ab.json");
    EXPECT_EQ(version.ManifestAssetPath(), "Assets/Main.asset");
    version.file = "other.json";
    EXPECT_EQ(version.FileName(), "other.json");

    TestSupport::TempDir dir;
    const std::vector<uint8_t> prefix(70, 0);
    const std::string good = (dir / "main_ab.json").string();
    // Despite its .json name the file is a bundle, and the manifest JSON is the content of the
    // asset that ManifestAssetPath() names. This bundle is made with a 70-byte prefix and the
    // refused ones below without, so loading is shown to accept one.
    BundleTest::WriteBytes(good, BundleTest::MakeBundle("main", {{"Assets/Main.asset", kManifest}}, prefix));
    std::string error;
    ASSERT_TRUE(version.LoadManifest(good, &error)) << error;
    EXPECT_EQ(version.manifest->Bundles().size(), 3u);

    // The failures cover separate stages: a bundle lacking the expected asset, an asset with
    // broken JSON, a manifest not wrapped in a bundle, and a file that does not exist.
    const std::string wrongAsset = (dir / "wrong.json").string();
    BundleTest::WriteBytes(wrongAsset, BundleTest::MakeBundle("main", {{"Assets/Other.asset", kManifest}}));
    const std::string badJson = (dir / "bad.json").string();
    BundleTest::WriteBytes(badJson, BundleTest::MakeBundle("main", {{"Assets/Main.asset", "{]"}}));
    const std::string notBundle = (dir / "plain.json").string();
    BundleTest::WriteBytes(notBundle, BundleTest::Bytes(kManifest));
    for (const std::string& path : {wrongAsset, badJson, notBundle, (dir / "missing.json").string()}) {
        // A new object for each path, so a null manifest afterwards belongs to this load. The
        // error string is shared, but each path differs, so finding the path in it rules out a
        // message left from the previous round.
        ManifestVersion fresh{"Main", "ab", 5, "", nullptr};
        EXPECT_FALSE(fresh.LoadManifest(path, &error)) << path;
        EXPECT_FALSE(fresh.manifest);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(VersionsRegistryTest, ReadsAndWritesExactlyTheFormatTheVersionManagerWrites) {
    TestSupport::TempDir dir;
    const std::string path = (dir / "Bundles" / "versions.json").string();
    // What VersionManager::SaveManifestVersion writes, byte for byte.
    const std::string written =
        R"({"versions":[{"hash":"0cc175b9c0f1b6a831c399e269772661","name":"Main","size":1234}]})"
        "\n";
    TestSupport::WriteFile(path, written);
    RegistryLoadError loadError;
    const auto registry = VersionsRegistry::Load(path, &loadError);
    ASSERT_TRUE(registry) << loadError.message;
    std::string error;
    const ManifestVersion* main = registry->Find("Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->hash, "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(main->size, 1234);
    // The registry text carries no file name, so this one comes from the rule: the name in lower
    // case, an underscore, the hash and ".json".
    EXPECT_EQ(main->FileName(), "main_0cc175b9c0f1b6a831c399e269772661.json");

    // Removing the file first ensures that the text read back was written by Save and is not the
    // original input.
    std::filesystem::remove(path);
    ASSERT_TRUE(registry->Save(path, &error)) << error;
    EXPECT_EQ(TestSupport::ReadFile(path), written);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Bundles"), {}), 1)
        << "no temporary file is left";

    // Setting an existing name replaces the entry in its place, so Main stays first, and a new
    // name goes to the end. The empty hash and zero size of Extra are still written out, not
    // omitted.
    registry->Set({"Main", "ff", 9, "", nullptr});
    registry->Set({"Extra", "", 0, "", nullptr});
    ASSERT_TRUE(registry->Save(path, &error)) << error;
    EXPECT_EQ(TestSupport::ReadFile(path),
              R"({"versions":[{"hash":"ff","name":"Main","size":9},{"hash":"","name":"Extra","size":0}]})"
              "\n");
}

TEST(VersionsRegistryTest, AFailedSaveReportsItAndLeavesNoTemporaryFile) {
    TestSupport::TempDir dir;
    // A directory in the registry's place cannot be replaced by a rename, whoever runs the test.
    const std::filesystem::path path = dir / "versions.json";
    // The file inside keeps the directory from being empty, and its unchanged content shows
    // afterwards that the failed save did not disturb it.
    TestSupport::WriteFile(path / "keep", "old");
    std::string error;
    EXPECT_FALSE(VersionsRegistry::CreateEmpty()->Save(path.string(), &error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_EQ(TestSupport::ReadFile(path / "keep"), "old");
    // The single entry is the versions.json directory itself; a leftover temporary file would make
    // it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(VersionsRegistryTest, RefusesMissingMalformedAndEscapingFiles) {
    TestSupport::TempDir dir;
    RegistryLoadError error;
    EXPECT_FALSE(VersionsRegistry::Load((dir / "none.json").string(), &error));
    // A missing file has its own reason, so callers can tell it from one that exists but cannot be
    // parsed.
    EXPECT_EQ(error.reason, RegistryLoadFailure::NotFound) << error.message;
    EXPECT_NE(error.message.find("not found"), std::string::npos) << error.message;
    TestSupport::WriteFile(dir / "bad.json", "{");
    EXPECT_FALSE(VersionsRegistry::Load((dir / "bad.json").string(), &error));
    EXPECT_EQ(error.reason, RegistryLoadFailure::Malformed) << error.message;
    // The hash must pass the plain file name check as well as the name, because both become part
    // of the manifest's file name: a hash of "/../../x" would otherwise lead out of the directory.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a JSON object"},
        {"[1]", "not a JSON object"},
        {R"({"versions":{}})", "\"versions\""},
        {R"({"versions":[7]})", "not an object"},
        {R"({"versions":[{"hash":"ab"}]})", "\"name\""},
        {R"({"versions":[{"name":"Main","hash":1}]})", "\"hash\""},
        {R"({"versions":[{"name":"Main","hash":"ab","size":"1"}]})", "\"size\""},
        {R"({"versions":[{"name":"Main","hash":"/../../x"}]})", "plain file name"},
        {R"({"versions":[{"name":"../Main","hash":"ab"}]})", "plain file name"},
        {R"({"versions":[{"name":"Main","hash":"a\\b"}]})", "plain file name"},
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_FALSE(VersionsRegistry::Parse(json, "versions.json", &error)) << json;
        EXPECT_EQ(error.reason, RegistryLoadFailure::Malformed) << json;
        EXPECT_NE(error.message.find(expected), std::string::npos) << json << " -> " << error.message;
    }
    // An empty list is a valid registry with no entries, unlike a "versions" value of the wrong
    // type.
    const auto empty = VersionsRegistry::Parse(R"({"versions":[]})", "versions.json", &error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Entries().empty());
}

TEST(VersionsRegistryTest, FindsAssetsAndBundlesThroughTheLoadedManifests) {
    auto registry = VersionsRegistry::CreateEmpty();
    // This entry has no manifest and comes before Main, so the lookups below must pass over it
    // without dereferencing null.
    registry->Set({"Unloaded", "00", 0, "", nullptr});
    registry->Set({"Main", "ab", 0, "", ParseOrFail(kManifest)});
    EXPECT_EQ(registry->FindBundle("ui.u").bundle->file, "bb.u");
    EXPECT_FALSE(registry->FindBundle("UI.U")) << "the registry matches exactly";
    const AssetRef asset = registry->FindAsset("Assets/AssetsPackage/ui/a.png");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset.Bundle().bundle->name, "pics.u");
    EXPECT_EQ(registry->FindAssetsUnder("Assets/Lua").size(), 3u);
    // A folder that holds assets counts as contained, as does a full asset path, but "Comm" is
    // only the beginning of a folder name and does not.
    EXPECT_TRUE(registry->ContainsAsset("Assets/Lua/Common"));
    EXPECT_TRUE(registry->ContainsAsset("Assets/Lua/CommonX.lua.bytes"));
    EXPECT_FALSE(registry->ContainsAsset("Assets/Lua/Comm"));
    // The replacement has no manifest, so assets that were found through the old entry must no
    // longer be found.
    registry->Set({"Main", "cd", 0, "", nullptr});
    EXPECT_EQ(registry->Entries().size(), 2u) << "an entry of the same name is replaced";
    EXPECT_FALSE(registry->FindAsset("Assets/AssetsPackage/ui/a.png"));
}

TEST(VersionListTest, ReadsLinesByTheListRules) {
    // The first line with a name gives the manifest and the later ones the files. Blank lines and
    // the nameless "|99" are skipped, surrounding spaces and carriage returns are dropped, and a
    // missing or unreadable size becomes 0. The repeated aa.u stays as a second entry, and the
    // last line needs no newline.
    const std::string text =
        "  main_ab.json|300\r\n"
        "\r\n"
        "aa.u|10\n"
        "|99\n"
        "bb.u\n"
        "cc.u|many\n"
        "aa.u| 12 \n"
        "dd.u|+7";
    VersionListError error;
    const std::optional<VersionList> list = VersionList::Parse(text, &error);
    ASSERT_TRUE(list) << error.message;
    EXPECT_EQ(list->manifestFile, "main_ab.json");
    EXPECT_EQ(list->manifestSize, 300);
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"aa.u", 10}, {"bb.u", 0}, {"cc.u", 0}, {"aa.u", 12}, {"dd.u", 7}};
    ASSERT_EQ(list->files.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list->files[i].name, expected[i].first);
        EXPECT_EQ(list->files[i].size, expected[i].second);
    }
    // Counts the manifest and both aa.u entries: 329 bytes in all.
    EXPECT_EQ(list->TotalBytes(), 300 + 10 + 12 + 7);
    EXPECT_EQ(VersionList::FileNameFor(205), "versionlist_205.txt");
}

TEST(VersionListTest, RefusesEmptyListsNamesThatLeaveTheDirectoryAndNegativeSizes) {
    VersionListError error;
    // None of these texts holds a name: nothing at all, only blank lines, and a size without a
    // name.
    for (const char* empty : {"", "\n\r\n  \n", "|5\n"}) {
        EXPECT_FALSE(VersionList::Parse(empty, &error)) << empty;
        EXPECT_EQ(error.reason, VersionListRefusal::NoFile) << empty;
    }
    // The first case puts the bad name on the manifest line, the others on a file line, so both
    // places are checked.
    for (const char* bad : {"../main_ab.json|1", "main_ab.json|1\nsub/aa.u|2", "main_ab.json|1\n..|2",
                            "main_ab.json|1\naa\\bb.u|2", "main_ab.json|1\n/etc/passwd|2"}) {
        EXPECT_FALSE(VersionList::Parse(bad, &error)) << bad;
        EXPECT_EQ(error.reason, VersionListRefusal::NotAPlainFileName) << bad;
        EXPECT_NE(error.message.find("not a plain file name"), std::string::npos) << error.message;
    }
    VersionList::Parse("main_ab.json|1\n\nok.u|1\nx/../y|2", &error);
    EXPECT_NE(error.message.find("line 4"), std::string::npos) << error.message;
    for (const char* negative : {"main_ab.json|-1\naa.u|2", "main_ab.json|1\naa.u|2\nbb.u|-900"}) {
        EXPECT_FALSE(VersionList::Parse(negative, &error)) << negative;
        EXPECT_EQ(error.reason, VersionListRefusal::NegativeSize) << negative;
    }
    // Each size fits, their sum does not: it would wrap to a negative plan that passes any disk check.
    EXPECT_FALSE(
        VersionList::Parse("main_ab.json|1\naa.u|5000000000000000000\nbb.u|5000000000000000000", &error));
    EXPECT_EQ(error.reason, VersionListRefusal::SizesOverflow);
    EXPECT_NE(error.message.find("line 3"), std::string::npos) << error.message;
    // 1 + 9223372036854775806 is exactly the largest signed 64-bit value, so the limit itself is
    // still accepted.
    EXPECT_TRUE(VersionList::Parse("main_ab.json|1\naa.u|9223372036854775806", &error));
}

TEST(VersionListTest, WritesWhatItReads) {
    VersionList list;
    list.manifestFile = "main_ab.json";
    list.manifestSize = 5;
    list.files = {{"aa.u", 1}, {"bb.u", 2}};
    // The manifest always comes first, and every line ends in a newline, including the last.
    EXPECT_EQ(list.Write(), "main_ab.json|5\naa.u|1\nbb.u|2\n");
    const std::optional<VersionList> again = VersionList::Parse(list.Write());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Write(), list.Write());
}
