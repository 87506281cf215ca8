// Whole-file reads and writes, directory cleanup and file listing for the shell and the scripts. Nothing
// here throws except DeleteDirectory: a failure is logged at error level and reported by the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

// Stateless, so safe from any thread; two threads writing the same file still race for the last word.
class FileUtil {
  public:
    using Bytes = std::vector<uint8_t>;
    using Names = std::vector<std::string>;

    FileUtil() = delete;

    // Both turn "\" into "/": the engine and the device file system use "/" alike.
    static std::string FormatToEnginePath(std::string_view path);
    static std::string FormatToSysFilePath(std::string_view path);
    // "Assets" + the rest of the path when it lies inside the app's data directory; nothing otherwise.
    static std::optional<std::string> FullPathToAssetPath(std::string_view fullPath);
    // The extension with its dot, in lower case; empty when the name has none.
    static std::string GetFileExtension(std::string_view path);

    // Listings return paths that start with `path`, sorted; nothing for an empty path or an unreadable
    // folder. With no extension list every file is returned; otherwise a file is kept when its lower-case
    // extension is in the list (exclude false) or is not (exclude true).
    static std::optional<Names> GetSpecifyFilesInFolder(std::string_view path,
                                                        const Names* extensions = nullptr,
                                                        bool exclude = false);
    static std::optional<Names> GetSpecifyFilesInFolderTopOnly(std::string_view path,
                                                               const Names* extensions = nullptr,
                                                               bool exclude = false);
    // Files below `path` whose names match `pattern`: "*" any run of characters, "?" exactly one.
    static std::optional<Names> GetSpecifyFilesInFolder(std::string_view path, std::string_view pattern);
    static std::optional<Names> GetAllFilesInFolder(std::string_view path);
    static std::optional<Names> GetAllDirsInFolder(std::string_view path);

    // True when the directory exists afterwards.
    static bool CheckFileAndCreateDirWhenNeeded(std::string_view filePath);
    static bool CheckDirAndCreateWhenNeeded(std::string_view folderPath);

    // Replace the whole file, creating its folder as needed. The new content is written beside the file
    // and moved over it, so a failed write leaves the old content intact. Text is UTF-8 without a
    // byte-order mark; every line ends with "\n".
    static bool WriteAllBytes(std::string_view outFile, const Bytes& outBytes);
    static bool WriteAllLines(std::string_view outFile, const Names& outLines);
    static bool WriteAllText(std::string_view outFile, std::string_view text);

    // Nothing, without a log line, for an empty path or a missing file. A leading UTF-8 byte-order mark
    // is dropped from text.
    static std::optional<Bytes> ReadAllBytes(std::string_view inFile);
    static std::optional<Names> ReadAllLines(std::string_view inFile);
    static std::optional<std::string> ReadAllText(std::string_view inFile);

    // Deletes the whole tree. Symbolic links are removed, never followed. Throws System::IOException.
    static void DeleteDirectory(std::string_view dirPath);
    // True when the folder exists and is empty afterwards; an empty path is left alone and gives true.
    static bool ClearDir(std::string_view folderPath);
    static bool DeleteDir(std::string_view folderPath);
    // True also when there was nothing to delete.
    static bool DeleteFile(std::string_view filePath);
    // Replaces an existing target.
    static bool RenameFile(std::string_view sourceFileName, std::string_view destFileName);
    static bool CopyFile(std::string_view fromFile, std::string_view toFile);
};

}  // namespace Framework
