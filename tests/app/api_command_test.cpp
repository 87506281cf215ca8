// The editor annotations and the reference of the shell's real type manifest: every type scripts may use is
// in them, no hidden one is, and the annotation files are Lua that compiles and runs.
#include <filesystem>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/api_command.h"
#include "app/z_lua_type_manifest.h"
#include "lua_bridge/api_docs/api_model.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Joins the files of one directory, without its subdirectories. The iterator's order is
// unspecified, so callers may only look for text that lies within a single file.
std::string AllAnnotations(const fs::path& dir) {
    std::string text;
    for (const auto& entry : fs::directory_iterator(dir)) {
        text += TestSupport::ReadFile(entry.path());
    }
    return text;
}

// Writes both outputs from the real manifest, then looks for each visible type in them. A second
// pass over the types that Lua calls can reach makes sure that those not visible have no class
// entry.
TEST(ApiCommandTest, EveryTypeScriptsMayUseIsAnnotatedAndNoHiddenOne) {
    TestSupport::TempDir dir;
    std::string error;
    size_t files = 0;
    ASSERT_TRUE(App::ApiCommand::WriteAnnotations((dir / "types").string(), error, files)) << error;
    ASSERT_TRUE(App::ApiCommand::WriteMarkdown((dir / "api.md").string(), error)) << error;
    const std::string annotations = AllAnnotations(dir / "types");
    const std::string reference = TestSupport::ReadFile(dir / "api.md");

    const auto visible = ZLuaTypeManifest::ScriptVisibleTypes();
    // A floor on the count, since an empty or shrunken manifest would let the loop below pass with
    // little or nothing checked.
    ASSERT_GT(visible.size(), 50u);
    std::set<std::string> visibleNames;
    for (const Platform::TypeInfo* type : visible) {
        SCOPED_TRACE(type->fullName);
        visibleNames.insert(type->fullName);
        const std::string name = ZLua::ApiModel::ClassNameOf(type->fullName);
        const std::string tag = type->isEnum ? "---@enum " : "---@class ";
        // An enum's line must end right after the name. A class line may go on, for example with a
        // base class, so no line end is asked for there.
        EXPECT_THAT(annotations, HasSubstr(tag + name + (type->isEnum ? "\n" : "")));
        EXPECT_THAT(reference, HasSubstr("\n### " + type->fullName + "\n"));
    }
    for (const Platform::TypeInfo* type : ZLuaTypeManifest::LuaCallHost()) {
        if (!visibleNames.contains(type->fullName)) {
            // The line end matters: without it a hidden type Foo would be reported because of a
            // visible FooBar.
            EXPECT_THAT(
                annotations,
                testing::Not(HasSubstr("@class " + ZLua::ApiModel::ClassNameOf(type->fullName) + "\n")))
                << type->fullName;
        }
    }
    // The connection cipher stays out of the scripting surface, and out of its description.
    EXPECT_THAT(annotations, testing::Not(HasSubstr("SocketCrypto")));
    EXPECT_THAT(reference, HasSubstr("the " + std::to_string(visible.size()) + " host types"));
}

TEST(ApiCommandTest, TheAnnotationFilesCompileAndRunWithLua) {
    TestSupport::TempDir dir;
    // Runs the real program rather than the function, so the command line is covered too. The
    // assertion is fatal because the loop below needs the files it writes.
    ASSERT_EQ(TestSupport::ChildProcess::Run(
                  {.args = {REELSHELL_BINARY, "api", "--lua-annotations", (dir / "types").string()},
                   .outputFile = dir / "api.txt"},
                  std::chrono::seconds(30)),
              0)
        << TestSupport::ReadFile(dir / "api.txt");
    EXPECT_THAT(TestSupport::ReadFile(dir / "api.txt"), HasSubstr(" annotation files in "));
    size_t checked = 0;
    for (const auto& entry : fs::directory_iterator(dir / "types")) {
        SCOPED_TRACE(entry.path().string());
        const std::string path = entry.path().string();
        // With -p luac only parses and writes no compiled file. Its output goes beside the types
        // directory, so the loop does not meet it as an annotation file.
        EXPECT_EQ(TestSupport::ChildProcess::Run(
                      {.args = {"/usr/bin/luac5.4", "-p", path}, .outputFile = dir / "luac.txt"},
                      std::chrono::seconds(30)),
                  0)
            << TestSupport::ReadFile(dir / "luac.txt");
        // Parsing does not find an assignment into a table that was never created; running the
        // file does.
        EXPECT_EQ(
            TestSupport::ChildProcess::Run({.args = {"/usr/bin/lua5.4", path}, .outputFile = dir / "lua.txt"},
                                           std::chrono::seconds(30)),
            0)
            << TestSupport::ReadFile(dir / "lua.txt");
        ++checked;
    }
    // Keeps an empty or nearly empty directory from passing.
    EXPECT_GE(checked, 5u);
}

}  // namespace
