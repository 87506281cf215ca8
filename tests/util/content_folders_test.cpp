// Which file of the content folders stands for an asset or a module, with real folders.
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "util/content_folders.h"

using Framework::ContentFolders;
using testing::HasSubstr;

namespace {

// Opens two real folders, base and then patch, which share only Lua/Common/Main.lua. The folders
// member stays empty until SetUp has opened them, and is destroyed before the temporary directory
// it points into.
class ContentFoldersTest : public testing::Test {
  protected:
    void SetUp() override {
        TestSupport::WriteFile(dir / "base/Lua/Common/Main.lua", "base main");
        TestSupport::WriteFile(dir / "base/Lua/Common/Tools/event.lua", "base event");
        TestSupport::WriteFile(dir / "base/BootSkin/launch.prefab", "{}");
        TestSupport::WriteFile(dir / "patch/Lua/Common/Main.lua", "patched main");
        std::string error;
        // The patch folder is passed with a trailing slash on purpose: the paths coming back from
        // Scan must not contain a doubled one.
        auto opened = ContentFolders::Open({(dir / "base").string(), (dir / "patch/").string()}, error);
        ASSERT_TRUE(opened) << error;
        folders.emplace(std::move(*opened));
    }

    std::string Read(const std::string& assetPath) const {
        const auto bytes = folders->ReadAsset(assetPath);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }

    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    std::optional<ContentFolders> folders;
};

TEST_F(ContentFoldersTest, ALaterFolderOverridesAnEarlierOneFileByFile) {
    EXPECT_EQ(Read("Assets/Lua/Common/Main.lua.bytes"), "patched main");
    EXPECT_EQ(Read("Assets/Lua/Common/Tools/event.lua.bytes"), "base event");
    EXPECT_EQ(Read("Assets/BootSkin/launch.prefab"), "{}");
    EXPECT_EQ(Read("Assets/Lua/Common/Missing.lua.bytes"), "<none>");

    const auto assets = folders->Scan();
    // Four files were written, but the two Main.lua files share one asset path, which leaves three
    // entries, with the patch file behind the shared one.
    EXPECT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets.at("Assets/Lua/Common/Main.lua.bytes"), (dir / "patch/Lua/Common/Main.lua").string());
    // The override is told once per run, however often the folders are listed.
    folders->Scan();
    EXPECT_EQ(log.Count(Platform::LogType::Warning, "Lua/Common/Main.lua is in more than one content folder"),
              1u);
}

TEST_F(ContentFoldersTest, NoAssetPathLeavesItsFolder) {
    // The file really exists one level above the content folders, so a path that climbed out would
    // find it and fail the test.
    TestSupport::WriteFile(dir / "secret.lua", "outside");
    for (const char* path : {"Assets/../secret.lua.bytes", "Assets/Lua/../../secret.lua.bytes", "Assets//x",
                             "Assets/./Lua/Common/Main.lua.bytes", "Assets/Lua\\Common", "/etc/passwd",
                             "Lua/Common/Main.lua.bytes", "Assets/"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(folders->FileFor(path));
    }
    // The explicit length carries the string past the embedded NUL; built from the literal alone,
    // it would end at "Main.lua".
    EXPECT_FALSE(folders->FileFor(std::string("Assets/Lua/Common/Main.lua\0.bytes", 34)));
}

TEST_F(ContentFoldersTest, FilesMapToModulesAndAssetsAndBack) {
    // An empty module means the file has none. "v1.2.lua" gets none because dots separate folders
    // in module names: "Common.v1.2" would read as Common/v1/2. "Tools/build.lua" gets none
    // because it lies outside Lua, though it still receives the .bytes suffix.
    const struct {
        const char* relative;
        const char* asset;
        const char* module;
    } cases[] = {
        {"Lua/Common/Main.lua", "Assets/Lua/Common/Main.lua.bytes", "Common.Main"},
        {"Lua/GameMain.lua", "Assets/Lua/GameMain.lua.bytes", "GameMain"},
        {"Lua/Common/Tools/event.lua", "Assets/Lua/Common/Tools/event.lua.bytes", "Common.Tools.event"},
        {"Lua/Common/v1.2.lua", "Assets/Lua/Common/v1.2.lua.bytes", ""},
        {"BootSkin/launch.prefab", "Assets/BootSkin/launch.prefab", ""},
        {"Tools/build.lua", "Assets/Tools/build.lua.bytes", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(ContentFolders::AssetPathFor(c.relative), c.asset);
        EXPECT_EQ(ContentFolders::RelativePathForAsset(c.asset), c.relative);
        EXPECT_EQ(ContentFolders::ModuleOfRelativePath(c.relative).value_or(""), c.module);
    }
    EXPECT_EQ(folders->RelativePathOf((dir / "patch/Lua/Common/Main.lua").string()), "Lua/Common/Main.lua");
    // "patchwork" begins with the same letters as "patch", so comparing bare prefixes would
    // wrongly accept it. The folder itself, on the next line, has no relative path either.
    EXPECT_FALSE(folders->RelativePathOf((dir / "patchwork/Lua/Common/Main.lua").string()));
    EXPECT_FALSE(folders->RelativePathOf((dir / "base").string()));
}

TEST(ContentFoldersOpenTest, AMissingFolderIsRefusedByName) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir / "file", "x");
    // The first folder handed to Open is good each time, so the refusal comes from the second:
    // absent, a regular file, or an empty string.
    for (const std::string& folder : {(dir / "missing").string(), (dir / "file").string(), std::string()}) {
        std::string error;
        EXPECT_FALSE(ContentFolders::Open({dir.Str(), folder}, error));
        EXPECT_THAT(error, HasSubstr("does not exist"));
    }
    std::string error;
    EXPECT_FALSE(ContentFolders::Open({}, error));
    EXPECT_EQ(error, "no content folder given");
}

}  // namespace
