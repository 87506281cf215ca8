/*
 * Reads, writes, lists, copies and deletes files, mostly by running the steps of an operation
 * inside Guard, which turns an error code or an exception into one log line and a false or empty
 * result. New content is built in a temporary beside the target and renamed into place, so the
 * target's name shows either the old file or the complete new one. DeleteDirectory throws instead,
 * and ClearDir and DeleteDir call it under Guard. Apart from the tag and counter that name
 * temporaries, nothing is kept between calls.
 */
#include "util/file_util.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "platform/engine/application.h"
#include "util/logger.h"

namespace Framework {
namespace fs = std::filesystem;

namespace {

// Closes the file on each early return; unique_ptr does not call it for a null handle. The result
// of fclose is lost here, which is why WriteFileContent closes its file by hand.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Must run directly after the failing call, before another call can change errno. In a return
// statement the value is taken before FilePtr closes the file.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

fs::path ToPath(std::string_view path) {
    return fs::path(std::string(path));
}

// Runs one guarded step; its error code or any exception becomes the error text, nothing on success.
template <typename Op>
std::optional<std::string> FailureOf(Op&& op) {
    // A step may report failure by a code or by throwing, and both end as one text. A
    // default-constructed code converts to false and therefore means success.
    try {
        if (const std::error_code ec = op()) {
            return ec.message();
        }
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("unknown error");
    }
}

// A throwing log handler must not turn a reported failure into an exception of ours.
template <typename... Args>
void Report(std::string_view errorText, const Args&... args) noexcept {
    try {
        Logger::LogError(errorText, args...);
    } catch (...) {
    }
}

// Guarded operation with the usual "{0} path, {1} error" text.
template <typename Op>
bool Guard(std::string_view errorText, std::string_view path, Op&& op) {
    // Logs at most one line per operation, and returns true only when the step gave neither an
    // error code nor an exception.
    const std::optional<std::string> failure = FailureOf(std::forward<Op>(op));
    if (failure) {
        Report(errorText, path, *failure);
    }
    return !failure;
}

// The device has no read-only attribute; the owner's write bit is its counterpart. Links are left alone,
// since changing a link's mode would change its target's.
void MakeOwnerWritable(const fs::path& path) {
    // Errors are dropped on purpose of the design: this only prepares a later step, and that step
    // reports its own failure if the missing bit mattered.
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || fs::is_symlink(status) || !fs::exists(status)) {
        return;
    }
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    }
}

// A regular file (or a link to one) that may be opened without blocking: FIFOs and devices are refused.
std::error_code CheckReadable(const fs::path& path) {
    // status follows links, so a link is judged by what it points to.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        return ec;
    }
    if (fs::is_directory(status)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!fs::is_regular_file(status)) {
        return std::make_error_code(std::errc::operation_not_supported);
    }
    return {};
}

// A name beside `target` that no other writer uses: a per-process random tag plus a counter. It leaves the
// target's own name out, so a target name near the length limit still gets a temporary.
fs::path SiblingTempPath(const fs::path& target) {
    // The tag is drawn once per process, and fetch_add hands each caller its own number, also
    // across threads. Relaxed order is enough because only the uniqueness of n matters. Tag 0x1f
    // and number 3 give a name that ends in "-1f-3.tmp".
    static const uint64_t processTag = std::random_device{}();
    static std::atomic<uint64_t> counter{0};
    const uint64_t n = counter.fetch_add(1, std::memory_order_relaxed);
    fs::path temp = target;
    // Only the last part of the path is replaced, so the temporary lies in the target's own
    // folder, where a rename can put it in place without copying.
    temp.replace_filename(fmt::format(".reelshell-{:x}-{}.tmp", processTag, n));
    return temp;
}

// Removes the temporary file unless it was moved into place.
class TempFile {
  public:
    explicit TempFile(fs::path path) : path_(std::move(path)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        // Runs on each early return of the owner, also when the file was never created; remove
        // then finds nothing and its result is ignored.
        if (!committed_) {
            std::error_code ec;
            fs::remove(path_, ec);
        }
    }
    const fs::path& Path() const { return path_; }
    void Commit() { committed_ = true; }

  private:
    fs::path path_;
    bool committed_ = false;
};

// A bare name such as "a.txt" has an empty parent and needs no folder. An error from is_directory
// is not final: create_directories sets the code anew and decides the result.
std::error_code CreateParentOf(const fs::path& file) {
    const fs::path parent = file.parent_path();
    std::error_code ec;
    if (parent.empty() || fs::is_directory(parent, ec)) {
        return {};
    }
    fs::create_directories(parent, ec);
    return ec;
}

// Pushes the data down in two steps: fflush moves the stdio buffer to the kernel, and only then
// can fsync send it on to the device. In the other order fsync would miss what is still buffered.
std::error_code WriteFileContent(const fs::path& path, std::string_view data) {
    // The "x" makes fopen fail when the name is already taken, so a file that is already there is
    // never overwritten.
    FilePtr file(std::fopen(path.c_str(), "wbx"));
    if (!file) {
        return LastError();
    }
    // Empty data skips fwrite, so the null pointer an empty buffer may hold is not passed on; the
    // empty file is still created.
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file.get()) != data.size()) {
        return LastError();
    }
    // The content must be on the device before the name points at it, or a power cut leaves an empty file.
    if (std::fflush(file.get()) != 0 || ::fsync(::fileno(file.get())) != 0) {
        return LastError();
    }
    // release() takes the handle away from FilePtr so that it is not closed twice, and closing
    // here lets an error from fclose reach the caller.
    if (std::fclose(file.release()) != 0) {
        return LastError();
    }
    return {};
}

// Keeps the old file's mode, made owner-writable, so a replaced file is "normal" but no more exposed.
void CarryOverMode(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::file_status status = fs::status(from, ec);
    if (ec || !fs::exists(status)) {
        return;
    }
    // An old mode of 0440 becomes 0640. The code is not passed on, so if this fails the
    // replacement goes on with the mode the temporary was created with.
    fs::permissions(to, status.permissions() | fs::perms::owner_write, fs::perm_options::replace, ec);
}

// Writes the content beside the target, then renames it over the target in one step.
std::error_code ReplaceFile(const fs::path& target, std::string_view data) {
    // A path that ends in a slash has no file name; the temporary would land inside that folder
    // instead of beside a target.
    if (target.filename().empty()) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (std::error_code ec = CreateParentOf(target)) {
        return ec;
    }
    TempFile temp(SiblingTempPath(target));
    if (std::error_code ec = WriteFileContent(temp.Path(), data)) {
        return ec;
    }
    // Done before the rename, so the target's name never shows a file whose mode is still to be
    // changed.
    CarryOverMode(target, temp.Path());
    std::error_code ec;
    // On failure the old target stays as it was, and the destructor of `temp` removes the new
    // content because Commit was not called.
    fs::rename(temp.Path(), target, ec);
    if (!ec) {
        temp.Commit();
    }
    return ec;
}

// Copies into a sibling temporary and renames it over the target, so the old target survives a failure.
std::error_code CopyOver(const fs::path& from, const fs::path& to) {
    // Expects the target's folder to exist; both callers create it first.
    if (to.filename().empty()) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    TempFile temp(SiblingTempPath(to));
    std::error_code ec;
    // Without an overwrite option copy_file fails when the temporary's name is already taken.
    fs::copy_file(from, temp.Path(), fs::copy_options::none, ec);
    if (ec) {
        return ec;
    }
    // copy_file brings the source's permissions along, so the copy of a read-only file would be
    // read-only too. The code set here is replaced by the rename's, which alone decides the
    // result.
    fs::permissions(temp.Path(), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::rename(temp.Path(), to, ec);
    if (!ec) {
        temp.Commit();
    }
    return ec;
}

// Works for any buffer of single-byte elements with resize and data; it is used with Bytes and
// std::string. After a failure the buffer may hold part of the file, so callers must drop it.
template <typename Buffer>
std::error_code ReadFileContent(const fs::path& path, Buffer& out) {
    if (std::error_code ec = CheckReadable(path)) {
        return ec;
    }
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return LastError();
    }
    std::error_code sizeError;
    const uintmax_t sizeHint = fs::file_size(path, sizeError);
    // The size is only a hint: the file may grow or shrink while it is read.
    size_t chunk = sizeError ? 4096 : static_cast<size_t>(sizeHint) + 1;
    size_t length = 0;
    for (;;) {
        // The first chunk is one byte larger than the size, so a single short read reveals the
        // end: a 10-byte file asks for 11, gets 10, and the loop stops. If the file has grown and
        // fills the chunk, reading goes on in pieces of at least 4096 bytes.
        out.resize(length + chunk);
        const size_t got = std::fread(out.data() + length, 1, chunk, file.get());
        length += got;
        if (got < chunk) {
            break;
        }
        chunk = std::max<size_t>(chunk, 4096);
    }
    out.resize(length);
    // fread also returns a short count on an error, so only ferror tells a failed read from the
    // end of the file.
    if (std::ferror(file.get()) != 0) {
        return LastError();
    }
    return {};
}

// Used by the text and line readers; ReadAllBytes does not call it and returns the mark with the
// other bytes.
void StripByteOrderMark(std::string& text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
}

// Lines end at "\n", "\r\n" or "\r"; a final terminator does not start another line.
FileUtil::Names SplitLines(std::string_view text) {
    FileUtil::Names lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // In "a\r\nb\n" the first break is at 1 and counts two characters, so the next line starts
        // at 3; the break at 4 moves start to 5, the size, and the loop ends with the lines "a"
        // and "b".
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

// One character of UTF-8 text (or one stray byte), so "?" matches a whole character.
std::vector<std::string_view> SplitCharacters(std::string_view text) {
    std::vector<std::string_view> characters;
    size_t i = 0;
    while (i < text.size()) {
        size_t length = 1;
        // Continuation bytes have the top bits 10, which the mask 0xC0 isolates: 0xA9 gives 0x80,
        // so the bytes C3 A9 stay together. The first byte is taken whatever it is, so the outer
        // loop always moves on.
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// Matches greedily with one point to return to. A star first takes nothing; on a later mismatch
// the pattern goes back to just after the latest star, which then takes one more character. For
// "ab.lua" against "*.lua" the mismatches at "a" and "b" make the star take both, and ".lua" then
// matches piece by piece. Going back to the latest star is enough, since an earlier one could gain
// nothing by taking more.
bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    const std::vector<std::string_view> n = SplitCharacters(name);
    const std::vector<std::string_view> p = SplitCharacters(pattern);
    size_t ni = 0;
    size_t pi = 0;
    size_t starPi = std::string_view::npos;
    size_t starNi = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == "?" || p[pi] == n[ni])) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == "*") {
            starPi = pi++;
            starNi = ni;
        } else if (starPi != std::string_view::npos) {
            pi = starPi + 1;
            ni = ++starNi;
        } else {
            return false;
        }
    }
    // The name is used up here, so remaining stars match nothing; any other remaining pattern
    // character means the name was too short.
    while (pi < p.size() && p[pi] == "*") {
        ++pi;
    }
    return pi == p.size();
}

// Changes only the letters A to Z and ignores the locale, so the bytes of other UTF-8 characters
// stay as they are.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

enum class EntryKind { Files, Dirs };

// Lists the entries of one kind, below `root` or in it only. Links to folders count as folders but are
// not descended into, so a link cycle cannot loop.
template <typename Iterator, typename Keep>
std::error_code ListEntries(const fs::path& root, EntryKind kind, Keep&& keep, FileUtil::Names& out) {
    std::error_code ec;
    Iterator it(root, fs::directory_options::skip_permission_denied, ec);
    // An error while moving on ends the loop and is returned below, so a listing that broke off is
    // a failure and not a shorter result.
    for (const Iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const bool isDir = it->is_directory(typeError);
        // Both sides are true for folders when folders are wanted, and both false for the rest
        // when files are wanted. An entry whose type cannot be read, such as a broken link, counts
        // as a file.
        if ((kind == EntryKind::Dirs) == isDir && keep(it->path())) {
            out.push_back(it->path().string());
        }
    }
    if (ec) {
        return ec;
    }
    // Directory iteration has no fixed order; sorting makes results repeatable.
    std::sort(out.begin(), out.end());
    return {};
}

template <typename Iterator, typename Keep>
std::optional<FileUtil::Names> Listing(std::string_view errorText, std::string_view path, EntryKind kind,
                                       Keep&& keep) {
    // An empty path gives nothing without a log line, and a failed listing gives nothing with one.
    // A folder without matches gives an empty list, so callers can tell these cases apart.
    if (path.empty()) {
        return std::nullopt;
    }
    FileUtil::Names names;
    const bool ok = Guard(errorText, path, [&] {
        names.clear();
        return ListEntries<Iterator>(ToPath(path), kind, keep, names);
    });
    if (!ok) {
        return std::nullopt;
    }
    return names;
}

// The returned filter holds the caller's pointer and copies no list, so the list must live until
// the listing is done; Listing uses the filter before it returns.
auto ExtensionFilter(const FileUtil::Names* extensions, bool exclude) {
    return [extensions, exclude](const fs::path& file) {
        // Without a list each file passes, whatever `exclude` says.
        if (extensions == nullptr) {
            return true;
        }
        // The comparison is exact against a lower-case extension with its dot, so list entries
        // must look like ".lua"; "LUA" or "lua" would match no file.
        const std::string extension = FileUtil::GetFileExtension(file.filename().string());
        const bool listed = std::find(extensions->begin(), extensions->end(), extension) != extensions->end();
        // With exclude false the listed extensions are kept; with exclude true the others are.
        return listed != exclude;
    };
}

[[noreturn]] void ThrowIo(const fs::path& path, const std::error_code& ec) {
    throw System::IOException(fmt::format("{}: {}", path.string(), ec.message()));
}

// Collects the entries before it deletes any, so the iterator never walks a folder that is
// changing. Files go first, then the subfolders by recursion, then the folder itself, because
// remove takes only an empty folder. The first failure throws, and what was deleted up to then
// stays deleted.
void DeleteTree(const fs::path& dir) {
    std::error_code ec;
    // Deleting an entry needs write permission on the folder that holds it, not only on the entry.
    MakeOwnerWritable(dir);
    std::vector<fs::path> files;
    std::vector<fs::path> subdirs;
    fs::directory_iterator it(dir, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // symlink_status does not follow links, so a link to a folder lands among the files: the
        // link itself is removed and the tree behind it is left alone.
        const fs::file_status status = it->symlink_status(typeError);
        (fs::is_directory(status) ? subdirs : files).push_back(it->path());
    }
    if (ec) {
        ThrowIo(dir, ec);
    }
    for (const fs::path& file : files) {
        MakeOwnerWritable(file);
        if (fs::remove(file, ec); ec) {
            ThrowIo(file, ec);
        }
    }
    for (const fs::path& subdir : subdirs) {
        DeleteTree(subdir);
    }
    if (fs::remove(dir, ec); ec) {
        ThrowIo(dir, ec);
    }
}

// A file-like entry (not a folder) is present, links included even when broken.
bool FileEntryExists(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

// A path that is not there is a plain "no" with a cleared code. When ec is still set after the
// call the answer is unknown, so callers must look at both.
bool IsDirectory(const fs::path& path, std::error_code& ec) {
    const bool isDir = fs::is_directory(path, ec);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
        ec.clear();
    }
    return isDir;
}

// Reads of a missing file give nothing quietly; anything else that stops a read is reported by the read.
bool Exists(const fs::path& path) {
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    return exists || ec;
}

// A source for rename or copy: a regular file, or a link to one.
bool SourceFileExists(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

}  // namespace

std::string FileUtil::FormatToEnginePath(std::string_view path) {
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string FileUtil::FormatToSysFilePath(std::string_view path) {
    return FormatToEnginePath(path);
}

// Data path "/app/data/" is cut to "/app/data", so "/app/data/a/b.png" leaves the rest "/a/b.png"
// and gives "Assets/a/b.png". The data path itself gives "Assets".
std::optional<std::string> FileUtil::FullPathToAssetPath(std::string_view fullPath) {
    const std::string path = FormatToEnginePath(fullPath);
    std::string_view dataPath = Platform::Application::DataPath();
    while (!dataPath.empty() && dataPath.back() == '/') {
        dataPath.remove_suffix(1);
    }
    if (dataPath.empty() || !path.starts_with(dataPath)) {
        return std::nullopt;
    }
    const std::string_view rest = std::string_view(path).substr(dataPath.size());
    // "/app/data2/x" is not inside "/app/data".
    if (!rest.empty() && rest.front() != '/') {
        return std::nullopt;
    }
    return "Assets" + std::string(rest);
}

// The result is lower case and includes the dot: "A.TAR.GZ" gives ".gz". "dir.v1/readme" has its
// last dot before the separator and "name." has nothing after it, so both give an empty text.
std::string FileUtil::GetFileExtension(std::string_view path) {
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("/\\");
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator) ||
        dot + 1 == path.size()) {
        return {};
    }
    return LowerAscii(path.substr(dot));
}

std::optional<FileUtil::Names> FileUtil::GetSpecifyFilesInFolder(std::string_view path,
                                                                 const Names* extensions, bool exclude) {
    return Listing<fs::recursive_directory_iterator>(
        "GetSpecifyFilesInFolder failed! path = {0} with err = {1}", path, EntryKind::Files,
        ExtensionFilter(extensions, exclude));
}

std::optional<FileUtil::Names> FileUtil::GetSpecifyFilesInFolderTopOnly(std::string_view path,
                                                                        const Names* extensions,
                                                                        bool exclude) {
    return Listing<fs::directory_iterator>("GetSpecifyFilesInFolderTopOnly failed! path = {0} with err = {1}",
                                           path, EntryKind::Files, ExtensionFilter(extensions, exclude));
}

std::optional<FileUtil::Names> FileUtil::GetSpecifyFilesInFolder(std::string_view path,
                                                                 std::string_view pattern) {
    // "*.*" has always meant every file, names without a dot included.
    const std::string ownPattern(pattern == "*.*" ? "*" : pattern);
    // The pattern is compared with the file name alone, not with its folders, and the case must
    // match. Capturing ownPattern by reference is fine because Listing finishes before this
    // function returns.
    return Listing<fs::recursive_directory_iterator>(
        "GetSpecifyFilesInFolder failed! path = {0} with err = {1}", path, EntryKind::Files,
        [&ownPattern](const fs::path& file) {
            return MatchesWildcard(file.filename().string(), ownPattern);
        });
}

std::optional<FileUtil::Names> FileUtil::GetAllFilesInFolder(std::string_view path) {
    return GetSpecifyFilesInFolder(path, nullptr, false);
}

std::optional<FileUtil::Names> FileUtil::GetAllDirsInFolder(std::string_view path) {
    return Listing<fs::recursive_directory_iterator>("GetAllDirsInFolder failed! path = {0} with err = {1}",
                                                     path, EntryKind::Dirs,
                                                     [](const fs::path&) { return true; });
}

// Creates the missing folders above the file, not the file itself.
bool FileUtil::CheckFileAndCreateDirWhenNeeded(std::string_view filePath) {
    if (filePath.empty()) {
        return false;
    }
    return Guard("CheckFileAndCreateDirWhenNeeded failed! path = {0} with err = {1}", filePath,
                 [&] { return CreateParentOf(ToPath(filePath)); });
}

bool FileUtil::CheckDirAndCreateWhenNeeded(std::string_view folderPath) {
    if (folderPath.empty()) {
        return false;
    }
    return Guard("CheckDirAndCreateWhenNeeded failed! path = {0} with err = {1}", folderPath, [&] {
        const fs::path dir = ToPath(folderPath);
        std::error_code ec;
        // Creates missing parents too. A folder that is already there is success, while an error
        // that leaves the question open is returned without trying to create anything.
        if (!IsDirectory(dir, ec) && !ec) {
            fs::create_directories(dir, ec);
        }
        return ec;
    });
}

bool FileUtil::WriteAllBytes(std::string_view outFile, const Bytes& outBytes) {
    if (outFile.empty()) {
        return false;
    }
    return Guard("WriteAllBytes failed! path = {0} with err = {1}", outFile, [&] {
        return ReplaceFile(ToPath(outFile),
                           std::string_view(reinterpret_cast<const char*>(outBytes.data()), outBytes.size()));
    });
}

// Each line gets a "\n", the last one included: "a" and "b" become "a\nb\n", which ReadAllLines
// splits into the same two lines. An empty list writes an empty file.
bool FileUtil::WriteAllLines(std::string_view outFile, const Names& outLines) {
    if (outFile.empty()) {
        return false;
    }
    return Guard("WriteAllLines failed! path = {0} with err = {1}", outFile, [&] {
        std::string text;
        for (const std::string& line : outLines) {
            text += line;
            text += '\n';
        }
        return ReplaceFile(ToPath(outFile), text);
    });
}

bool FileUtil::WriteAllText(std::string_view outFile, std::string_view text) {
    if (outFile.empty()) {
        return false;
    }
    return Guard("WriteAllText failed! path = {0} with err = {1}", outFile,
                 [&] { return ReplaceFile(ToPath(outFile), text); });
}

// A missing file gives nothing without a log line, while an empty file gives an empty buffer, so
// callers can tell them apart.
std::optional<FileUtil::Bytes> FileUtil::ReadAllBytes(std::string_view inFile) {
    if (inFile.empty() || !Exists(ToPath(inFile))) {
        return std::nullopt;
    }
    Bytes bytes;
    if (!Guard("ReadAllBytes failed! path = {0} with err = {1}", inFile,
               [&] { return ReadFileContent(ToPath(inFile), bytes); })) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<FileUtil::Names> FileUtil::ReadAllLines(std::string_view inFile) {
    if (inFile.empty() || !Exists(ToPath(inFile))) {
        return std::nullopt;
    }
    Names lines;
    if (!Guard("ReadAllLines failed! path = {0} with err = {1}", inFile, [&] {
            std::string text;
            if (std::error_code ec = ReadFileContent(ToPath(inFile), text)) {
                return ec;
            }
            StripByteOrderMark(text);
            // SplitLines copies each line into a string of its own, so the result outlives the
            // local text.
            lines = SplitLines(text);
            return std::error_code();
        })) {
        return std::nullopt;
    }
    return lines;
}

std::optional<std::string> FileUtil::ReadAllText(std::string_view inFile) {
    if (inFile.empty() || !Exists(ToPath(inFile))) {
        return std::nullopt;
    }
    std::string text;
    if (!Guard("ReadAllText failed! path = {0} with err = {1}", inFile, [&] {
            const std::error_code ec = ReadFileContent(ToPath(inFile), text);
            // This also runs after a failed read, which changes nothing for the caller: the text
            // is then dropped.
            StripByteOrderMark(text);
            return ec;
        })) {
        return std::nullopt;
    }
    return text;
}

// Reports failure by throwing System::IOException, so a direct caller must be ready to catch it.
void FileUtil::DeleteDirectory(std::string_view dirPath) {
    const fs::path dir = ToPath(dirPath);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(dir, ec);
    if (ec) {
        ThrowIo(dir, ec);
    }
    // A link to a folder goes, its target stays: the tree to delete is the one that lives here.
    if (fs::is_symlink(status)) {
        // is_directory follows the link here, so a link to a file, or a broken one, is refused and
        // stays in place.
        if (!fs::is_directory(dir, ec)) {
            ThrowIo(dir, std::make_error_code(std::errc::not_a_directory));
        }
        if (fs::remove(dir, ec); ec) {
            ThrowIo(dir, ec);
        }
        return;
    }
    DeleteTree(dir);
}

// Removes the whole tree and creates the folder anew, so a missing folder is created as well. If
// the path is a link to a folder, a real folder takes the link's place and the link's target keeps
// its content.
bool FileUtil::ClearDir(std::string_view folderPath) {
    if (folderPath.empty()) {
        return true;
    }
    return Guard("ClearDir failed! path = {0} with err = {1}", folderPath, [&] {
        const fs::path dir = ToPath(folderPath);
        std::error_code ec;
        if (IsDirectory(dir, ec)) {
            DeleteDirectory(folderPath);
        }
        if (ec) {
            return ec;
        }
        fs::create_directories(dir, ec);
        return ec;
    });
}

// A missing path counts as done, and so does a path that is no folder, which is left in place.
bool FileUtil::DeleteDir(std::string_view folderPath) {
    if (folderPath.empty()) {
        return true;
    }
    return Guard("DeleteDir failed! path = {0} with err = {1}", folderPath, [&] {
        std::error_code ec;
        if (IsDirectory(ToPath(folderPath), ec)) {
            DeleteDirectory(folderPath);
        }
        return ec;
    });
}

bool FileUtil::DeleteFile(std::string_view filePath) {
    if (filePath.empty()) {
        return true;
    }
    return Guard("DeleteFile failed! path = {0} with err = {1}", filePath, [&] {
        const fs::path file = ToPath(filePath);
        std::error_code ec;
        // `ec` is still clear here, so a missing file counts as deleted; a folder gives the same
        // result and is not touched.
        if (!FileEntryExists(file)) {
            return ec;
        }
        MakeOwnerWritable(file);
        fs::remove(file, ec);
        return ec;
    });
}

// A missing source returns false without a log line; failures after that check are logged under
// the source's path.
bool FileUtil::RenameFile(std::string_view sourceFileName, std::string_view destFileName) {
    if (sourceFileName.empty() || !SourceFileExists(ToPath(sourceFileName))) {
        return false;
    }
    return Guard("RenameFile failed! path = {0} with err = {1}", sourceFileName, [&] {
        const fs::path source = ToPath(sourceFileName);
        const fs::path target = ToPath(destFileName);
        if (std::error_code ec = CreateParentOf(target)) {
            return ec;
        }
        MakeOwnerWritable(source);
        // rename replaces the target in one step, so the target is never deleted ahead of a failed move.
        std::error_code ec;
        fs::rename(source, target, ec);
        // Rename cannot move a file between file systems, and only that error has another way:
        // copy, then remove. Any other result, success included, is returned as it is.
        if (ec != std::errc::cross_device_link) {
            return ec;
        }
        if (ec = CopyOver(source, target); ec) {
            return ec;
        }
        // The source goes only once the copy is in place. If its removal fails, both files exist
        // and the call reports failure.
        fs::remove(source, ec);
        return ec;
    });
}

bool FileUtil::CopyFile(std::string_view fromFile, std::string_view toFile) {
    if (fromFile.empty() || !SourceFileExists(ToPath(fromFile))) {
        return false;
    }
    // Uses FailureOf directly instead of Guard because the log text names two paths.
    const std::optional<std::string> failure = FailureOf([&] {
        const fs::path source = ToPath(fromFile);
        const fs::path target = ToPath(toFile);
        std::error_code ec;
        // Deleting the target first would delete the source itself.
        if (fs::equivalent(source, target, ec)) {
            // FailureOf catches this and turns it into the logged error text, so the caller sees
            // only false.
            throw std::invalid_argument("source and target are the same file");
        }
        // The comparison above may leave an error in ec when the target does not exist yet. That
        // is a normal case, and the assignment here replaces it.
        if (ec = CreateParentOf(target); ec) {
            return ec;
        }
        return CopyOver(source, target);
    });
    if (failure) {
        Report("CopyFile failed! formFile = {0}, toFile = {1}, with err = {2}", fromFile, toFile, *failure);
    }
    return !failure;
}

}  // namespace Framework
