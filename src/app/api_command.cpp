/*
 * Turns the host types that scripts may use into Lua annotation files, a Markdown reference, or
 * both. Run reads flag and value pairs, then calls WriteAnnotations and WriteMarkdown in that
 * order, and stops with status 1 at the first failed write, so files written before it stay on
 * disk. Each writer builds its own model through BuildModel. Status 2 marks a bad command line,
 * and the summary lines are printed only once the requested outputs are written.
 */
#include "app/api_command.h"

#include <cstdio>

#include "app/shell_types.h"
#include "app/z_lua_type_manifest.h"
#include "lua_bridge/api_docs/api_model.h"
#include "lua_bridge/api_docs/lua_annotation_writer.h"
#include "lua_bridge/api_docs/markdown_api_writer.h"
#include "util/file_util.h"

namespace App {
namespace {

// Runs once per writer, so giving both flags repeats the registration in the same process.
ZLua::ApiModel BuildModel() {
    Framework::RegisterShellTypes();
    const std::vector<const Platform::TypeInfo*> types = ZLuaTypeManifest::ScriptVisibleTypes();
    return ZLua::ApiModel::Build(types);
}

}  // namespace

std::string ApiCommand::Usage() {
    return "usage: reelshell api [--lua-annotations DIR] [--markdown FILE]\n"
           "  --lua-annotations DIR  write Lua language-server annotation files of every host type scripts\n"
           "                         may use into DIR (point the editor's workspace library at it)\n"
           "  --markdown FILE        write the same as one Markdown reference\n";
}

// `files` counts finished files, so after a failure it tells how many came before the one named in
// `error`.
bool ApiCommand::WriteAnnotations(const std::string& dir, std::string& error, size_t& files) {
    files = 0;
    for (const auto& [name, text] : ZLua::LuaAnnotationWriter::Write(BuildModel())) {
        const std::string path = dir + "/" + name;
        if (!Framework::FileUtil::WriteAllText(path, text)) {
            error = "cannot write " + path;
            return false;
        }
        ++files;
    }
    return true;
}

bool ApiCommand::WriteMarkdown(const std::string& file, std::string& error) {
    if (!Framework::FileUtil::WriteAllText(file, ZLua::MarkdownApiWriter::Write(BuildModel()))) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

int ApiCommand::Run(const std::vector<std::string>& args) {
    std::string annotations;
    std::string markdown;
    // Steps over a flag and its value together. Help is looked for only in a flag's place:
    // `--markdown --help` writes a file named --help.
    for (size_t i = 0; i < args.size(); i += 2) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        // Empty values are refused here, so an empty string after the loop means that the flag was
        // not given.
        if ((args[i] != "--lua-annotations" && args[i] != "--markdown") || i + 1 >= args.size() ||
            args[i + 1].empty()) {
            std::fprintf(stderr, "reelshell api: %s\n%s", args[i].c_str(), Usage().c_str());
            return 2;
        }
        (args[i] == "--markdown" ? markdown : annotations) = args[i + 1];
    }
    if (annotations.empty() && markdown.empty()) {
        std::fputs(Usage().c_str(), stderr);
        return 2;
    }
    std::string error;
    size_t files = 0;
    if (!annotations.empty() && !WriteAnnotations(annotations, error, files)) {
        std::fprintf(stderr, "reelshell api: %s\n", error.c_str());
        return 1;
    }
    if (!markdown.empty() && !WriteMarkdown(markdown, error)) {
        std::fprintf(stderr, "reelshell api: %s\n", error.c_str());
        return 1;
    }
    const size_t types = ZLuaTypeManifest::ScriptVisibleTypes().size();
    if (!annotations.empty()) {
        std::printf("reelshell api: %zu types in %zu annotation files in %s\n", types, files,
                    annotations.c_str());
    }
    if (!markdown.empty()) {
        std::printf("reelshell api: %zu types in %s\n", types, markdown.c_str());
    }
    return 0;
}

}  // namespace App
