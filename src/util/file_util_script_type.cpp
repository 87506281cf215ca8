/*
 * Builds the table through which scripts call FileUtil. Each binding is a small lambda that takes
 * its text as std::string and forwards to the C++ method, and an optional result passes through
 * ScriptTypes::Nullable on its way out. Build registers the bindings first and then corrects the
 * declared types that a lambda's signature can't express. DescribeType runs Build once and hands
 * out the same table from then on.
 */
#include "util/file_util_script_type.h"

#include <optional>
#include <string>

#include "platform/engine/type_builder.h"
#include "util/script_types.h"

namespace Framework {
namespace {

using Platform::Value;
using Names = FileUtil::Names;

// Shared last step of the listing bindings. An optional that holds an empty list still holds a
// value, so a folder without matches is not confused here with one that could not be read.
Value Listing(const std::optional<Names>& names) {
    return ScriptTypes::Nullable(names);
}

// The extension list is optional: nil lists every file.
Value FilesInFolder(const std::string& path, const Value& extensions, bool exclude, bool topOnly) {
    // Must stay a named local: the filter below points into it and is used until the listing call
    // returns.
    const std::optional<Names> list = ScriptTypes::FromNullable<Names>(extensions);
    // A null filter means no filtering, and exclude then has no effect. An empty list is
    // different, as it still gives a non-null pointer: with exclude false no file can match, with
    // exclude true every file is kept.
    const Names* filter = list ? &*list : nullptr;
    return Listing(topOnly ? FileUtil::GetSpecifyFilesInFolderTopOnly(path, filter, exclude)
                           : FileUtil::GetSpecifyFilesInFolder(path, filter, exclude));
}

// Works in two passes, since the types can only be corrected once the methods exist in the table.
// Each Defaults call belongs to the method registered just before it, so moving a binding means
// moving its Defaults too. DeleteDirectory is the one binding without a result: its failure leaves
// as an exception, not as false.
Platform::TypeInfo Build() {
    Platform::TypeInfo type =
        Platform::TypeBuilder<FileUtil>("Framework.FileUtil")
            .StaticClass()
            .StaticMethod("FormatToEnginePath",
                          [](const std::string& path) { return FileUtil::FormatToEnginePath(path); })
            .StaticMethod("FormatToSysFilePath",
                          [](const std::string& path) { return FileUtil::FormatToSysFilePath(path); })
            .StaticMethod("FullPathToAssetPath",
                          [](const std::string& fullPath) {
                              return ScriptTypes::Nullable(FileUtil::FullPathToAssetPath(fullPath));
                          })
            .StaticMethod("GetFileExtension",
                          [](const std::string& path) { return FileUtil::GetFileExtension(path); })
            .StaticMethod("GetSpecifyFilesInFolder",
                          [](const std::string& path, const Value& extensions, bool exclude) {
                              // With the defaults, a call with only a path arrives here with nil
                              // and false, and so lists every file.
                              return FilesInFolder(path, extensions, exclude, false);
                          })
            .Defaults({Value{}, false})
            .StaticMethod(
                "GetSpecifyFilesInFolder",
                [](const std::string& path, const std::string& pattern) {
                    // The type of the second argument picks the C++ overload: a string_view is a
                    // pattern, a Names pointer an extension list. The pattern "a?.txt" keeps
                    // "ab.txt" but not "a.txt", because "?" needs one character.
                    return Listing(FileUtil::GetSpecifyFilesInFolder(path, std::string_view(pattern)));
                })
            .StaticMethod("GetSpecifyFilesInFolderTopOnly",
                          [](const std::string& path, const Value& extensions, bool exclude) {
                              return FilesInFolder(path, extensions, exclude, true);
                          })
            .Defaults({Value{}, false})
            .StaticMethod(
                "GetAllFilesInFolder",
                [](const std::string& path) { return Listing(FileUtil::GetAllFilesInFolder(path)); })
            .StaticMethod("GetAllDirsInFolder",
                          [](const std::string& path) { return Listing(FileUtil::GetAllDirsInFolder(path)); })
            .StaticMethod("CheckFileAndCreateDirWhenNeeded",
                          [](const std::string& filePath) {
                              return FileUtil::CheckFileAndCreateDirWhenNeeded(filePath);
                          })
            .StaticMethod("CheckDirAndCreateWhenNeeded",
                          [](const std::string& folderPath) {
                              return FileUtil::CheckDirAndCreateWhenNeeded(folderPath);
                          })
            .StaticMethod("WriteAllBytes",
                          [](const std::string& outFile, const FileUtil::Bytes& outBytes) {
                              return FileUtil::WriteAllBytes(outFile, outBytes);
                          })
            .StaticMethod("WriteAllLines",
                          [](const std::string& outFile, const Names& outLines) {
                              return FileUtil::WriteAllLines(outFile, outLines);
                          })
            .StaticMethod("WriteAllText",
                          [](const std::string& outFile, const std::string& text) {
                              return FileUtil::WriteAllText(outFile, text);
                          })
            .StaticMethod("ReadAllBytes",
                          [](const std::string& inFile) {
                              // Scripts must test for nil before using the result, since a missing
                              // file is reported that way and not by an error.
                              return ScriptTypes::Nullable(FileUtil::ReadAllBytes(inFile));
                          })
            .StaticMethod("ReadAllLines",
                          [](const std::string& inFile) {
                              return ScriptTypes::Nullable(FileUtil::ReadAllLines(inFile));
                          })
            .StaticMethod("ReadAllText",
                          [](const std::string& inFile) {
                              return ScriptTypes::Nullable(FileUtil::ReadAllText(inFile));
                          })
            .StaticMethod("DeleteDirectory",
                          [](const std::string& dirPath) { FileUtil::DeleteDirectory(dirPath); })
            .StaticMethod("ClearDir",
                          [](const std::string& folderPath) { return FileUtil::ClearDir(folderPath); })
            .StaticMethod("DeleteDir",
                          [](const std::string& folderPath) { return FileUtil::DeleteDir(folderPath); })
            .StaticMethod("DeleteFile",
                          [](const std::string& filePath) { return FileUtil::DeleteFile(filePath); })
            .StaticMethod("RenameFile",
                          [](const std::string& sourceFileName, const std::string& destFileName) {
                              // Both parameters are strings, so a swapped pair would still
                              // compile; the source comes first, here and in CopyFile.
                              return FileUtil::RenameFile(sourceFileName, destFileName);
                          })
            .StaticMethod("CopyFile",
                          [](const std::string& fromFile, const std::string& toFile) {
                              return FileUtil::CopyFile(fromFile, toFile);
                          })
            .Build();
    // Listing returns a plain Value, which says nothing about what it holds, so the real types are
    // declared by hand from here on.
    const Platform::FieldType names = ScriptTypes::TypeOf<Names>();
    const Platform::FieldType text = ScriptTypes::TypeOf<std::string>();
    // Iterates by reference so that the changes reach the table itself. GetSpecifyFilesInFolder is
    // registered twice under one name, and both entries need the list result.
    for (Platform::MethodInfo& method : type.methods) {
        if (method.name == "GetSpecifyFilesInFolder" || method.name == "GetSpecifyFilesInFolderTopOnly") {
            method.result = names;
            // The parameter count tells the overloads apart. Three means path, extensions,
            // exclude, so index 1 is the extension list; the pattern form has two, and its index 1
            // must remain a string. Adding a parameter to either form means changing this test.
            if (method.params.size() == 3) {
                method.params[1].type = names;
            }
        }
    }
    // The names are matched as text, so renaming a binding above means renaming it here as well.
    ScriptTypes::DeclareResult(type, "GetAllFilesInFolder", names);
    ScriptTypes::DeclareResult(type, "GetAllDirsInFolder", names);
    ScriptTypes::DeclareResult(type, "ReadAllLines", names);
    ScriptTypes::DeclareResult(type, "FullPathToAssetPath", text);
    ScriptTypes::DeclareResult(type, "ReadAllText", text);
    ScriptTypes::DeclareResult(type, "ReadAllBytes", ScriptTypes::TypeOf<FileUtil::Bytes>());
    return type;
}

}  // namespace

// The argument is an empty tag that only selects the overload for FileUtil. The static is
// initialised on the first call, even when several threads arrive together, and the returned
// reference stays valid until the program shuts down.
const Platform::TypeInfo& DescribeType(std::type_identity<FileUtil>) {
    static const Platform::TypeInfo type = Build();
    return type;
}

}  // namespace Framework
