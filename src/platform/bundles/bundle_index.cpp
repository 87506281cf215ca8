/*
 * Keeps a table of a directory's files, with verified lengths and inode numbers, in memory and in
 * a small text file. Read loads the saved text once, compares the directory's stamp, lists the
 * names again if it differs, runs the reader and saves what changed. Add, Remove and Disown edit
 * the same table and only mark it dirty, so their changes reach the disk with the next Read or
 * Save. A failed load sets rebuild_, which blocks saving and turns Add into a no-op until a scan
 * succeeds.
 */
#include "platform/bundles/bundle_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/bundles/bundle_names.h"

namespace Platform::Bundles {
namespace {

namespace fs = std::filesystem;

// Load compares this line whole, so changing its text makes indexes saved earlier unusable and
// leads to a full scan. A saved index with one file reads: this line, "stamp 5 9 100 7", "1200 77
// a.u", "end 1".
constexpr std::string_view HEADER = "reelshell bundle index 1";
constexpr std::string_view STAMP = "stamp ";
constexpr std::string_view END = "end ";

struct Listed {
    std::string name;
    uint64_t inode = 0;
};

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// The regular files directly in `directory` with their inode numbers, from one pass over its entries: no
// stat per file, except on a file system that does not tell the kind of an entry.
bool ListDirectory(const fs::path& directory, std::vector<Listed>& out) {
    const DirHandle dir(opendir(directory.c_str()));
    if (!dir) {
        return false;
    }
    const int fd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
                continue;
            }
        } else if (entry->d_type != DT_REG) {
            continue;
        }
        // A name with a line feed would break the saved format, which holds one file per line;
        // IsPlainFileName refuses control characters.
        if (BundleNames::IsPlainFileName(name)) {
            out.push_back({std::string(name), static_cast<uint64_t>(entry->d_ino)});
        }
    }
    return true;
}

// Length and inode of a regular file; nothing when it is not one.
std::optional<BundleIndex::File> StatAt(int directoryFd, const char* name) {
    struct stat info {};
    if (fstatat(directoryFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return BundleIndex::File{static_cast<int64_t>(info.st_size), static_cast<uint64_t>(info.st_ino)};
}

// Takes a number off the front of `text` along with at most one space, so spaces inside a file
// name survive: "-1 77 a b.u" gives -1, then 77, and leaves "a b.u". A number too large for T
// fails and leaves `text` as it was.
template <typename T>
bool ParseNumber(std::string_view& text, T& value) {
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end == text.data()) {
        return false;
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    if (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return true;
}

// The number and a space.
template <typename T>
void AppendNumber(std::string& text, T value) {
    // Enough for any 64-bit value: the longest take 20 characters, sign included.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    text.append(digits, end).push_back(' ');
}

void AppendNumbers(std::string& text, std::initializer_list<uint64_t> values) {
    for (const uint64_t value : values) {
        AppendNumber(text, value);
    }
}

// The views point into `text`, so the caller must keep it alive while it uses them.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // A last line without its line feed was cut short: the end line cannot follow it.
            lines.push_back({});
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::shared_ptr<BundleIndex>>& Registry() {
    static std::map<std::string, std::shared_ptr<BundleIndex>> registry;
    return registry;
}

// A trailing slash leaves a path without a file name, so "/data/dl/" becomes "/data/dl". Otherwise
// the two spellings would get separate indexes in the registry, and IndexPath would have an empty
// name to build on.
fs::path Normalised(const fs::path& directory) {
    fs::path path = directory.lexically_normal();
    return path.has_filename() ? path : path.parent_path();
}

}  // namespace

std::shared_ptr<BundleIndex> BundleIndex::For(const fs::path& directory) {
    const fs::path path = Normalised(directory);
    std::lock_guard lock(RegistryLock());
    std::shared_ptr<BundleIndex>& slot = Registry()[path.string()];
    if (!slot) {
        slot = std::make_shared<BundleIndex>(path);
    }
    return slot;
}

// Callers that still hold a shared_ptr keep their old object, which a later For no longer returns;
// unsaved changes are not written here.
void BundleIndex::ForgetLoaded() {
    std::lock_guard lock(RegistryLock());
    Registry().clear();
}

BundleIndex::BundleIndex(fs::path directory) : directory_(Normalised(directory)) {}

fs::path BundleIndex::IndexPath() const {
    return directory_.parent_path() / (directory_.filename().string() + std::string(FILE_ENDING));
}

std::optional<BundleIndex::Stamp> BundleIndex::StampOf(const fs::path& directory) {
    struct stat info {};
    if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    // The change time, not the modification time: no tool can set it back, as a restore or a copy that
    // keeps times sets the other.
    return Stamp{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                 static_cast<int64_t>(info.st_ctim.tv_sec), static_cast<int64_t>(info.st_ctim.tv_nsec)};
}

// The lock is not recursive, so `reader` must not call back into this index, and it must copy
// whatever it wants to keep from the table.
BundleIndex::Source BundleIndex::Read(const std::function<void(const Files&)>& reader) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    const Source source = Check();
    // What could not be read is not there for this reader; the lengths vouched for stay for the next one.
    static const Files none;
    reader(source == Source::Unreadable ? none : files_);
    if (dirty_) {
        SaveLocked();
    }
    return source;
}

void BundleIndex::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    if (!Load()) {
        // Load may have set stamp_ before it met a bad line, so the stamp is dropped too; it would
        // otherwise describe a table that was never taken over.
        files_.Clear();
        stamp_.reset();
        rebuild_ = true;
    }
}

BundleIndex::Source BundleIndex::Check() {
    const std::optional<Stamp> now = StampOf(directory_);
    if (!now) {
        dirty_ = dirty_ || !files_.Empty();
        files_.Clear();
        stamp_.reset();
        return Source::NoDirectory;
    }
    // An empty stamp_ does not equal a present one, so resetting the stamp is enough to force a
    // new listing.
    if (!rebuild_ && stamp_ == now) {
        return Source::Index;
    }
    // Taken before the reading: a change made while it runs shows at the next check.
    const bool keepLengths = !rebuild_;
    if (!Rescan(keepLengths)) {
        stamp_.reset();
        return Source::Unreadable;
    }
    rebuild_ = false;
    stamp_ = now;
    dirty_ = true;
    return keepLengths ? Source::Listing : Source::Scan;
}

// Builds the new table aside and moves it in at the end, so a failed listing leaves files_
// untouched. Files no longer listed drop out, because the new table starts from the listed names.
// With a known entry of length 1200 and inode 77, a listing that shows inode 77 keeps 1200, while
// inode 80 under that name gives NOT_VOUCHED.
bool BundleIndex::Rescan(bool keepLengths) {
    std::vector<Listed> listed;
    if (!ListDirectory(directory_, listed)) {
        return false;
    }
    const DirHandle dir(keepLengths ? nullptr : opendir(directory_.c_str()));
    Files next;
    next.Reserve(listed.size());
    for (Listed& entry : listed) {
        File file{NOT_VOUCHED, entry.inode};
        if (keepLengths) {
            const Files::Entry* known = files_.FindEntry(entry.name);
            // The same file as when it was vouched for: same name on disk and same inode.
            if (known != nullptr && known->name == entry.name && known->value.inode == entry.inode) {
                file.length = known->value.length;
            }
        } else if (dir && !entry.name.ends_with(BundleNames::PART_ENDING)) {
            // No index to go by: a file under its final name is taken at its length, as before there was one.
            if (const std::optional<File> found = StatAt(dirfd(dir.get()), entry.name.c_str())) {
                file = *found;
            }
        }
        next.Set(std::move(entry.name), file);
    }
    files_ = std::move(next);
    return true;
}

void BundleIndex::Add(const std::string& name, int64_t length) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    if (rebuild_ || !BundleNames::IsPlainFileName(name)) {
        // The scan to come takes every file as it finds it.
        return;
    }
    // Needs the file under its final name already. stamp_ is left alone: the rename changed the
    // directory, so the next Read lists it again, and the inode stored here lets Rescan keep the
    // length.
    struct stat info {};
    if (stat((directory_ / name).c_str(), &info) != 0) {
        return;
    }
    // The old entry may be spelled in another letter case. Erasing it first makes the new one
    // carry this spelling, which Rescan compares exactly with the name on disk.
    files_.Erase(name);
    files_.Set(name, File{length, static_cast<uint64_t>(info.st_ino)});
    dirty_ = true;
}

// Has to come before the deletion, because a file system may give a freed inode number to a new
// file; if that file had the same name, Rescan would take it for the old one and keep the old
// length.
void BundleIndex::Remove(const std::string& name) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    if (files_.Erase(name)) {
        dirty_ = true;
    }
}

void BundleIndex::Disown(const std::string& name) {
    std::lock_guard lock(mutex_);
    EnsureLoaded();
    // The entry stays in the table, so readers still see the file, and Rescan carries NOT_VOUCHED
    // over like any other length.
    if (File* file = files_.FindMutable(name); file != nullptr && file->length != NOT_VOUCHED) {
        file->length = NOT_VOUCHED;
        dirty_ = true;
    }
}

bool BundleIndex::Save() {
    std::lock_guard lock(mutex_);
    return SaveLocked();
}

// The caller must hold mutex_.
bool BundleIndex::SaveLocked() {
    // Before any reading there is nothing to say: an empty index would disown every file of the directory.
    if (!loaded_ || rebuild_) {
        return false;
    }
    std::string text;
    text.reserve(64 + files_.Size() * 72);
    text.append(HEADER).append("\n").append(STAMP);
    if (stamp_) {
        AppendNumbers(text, {stamp_->device, stamp_->inode, static_cast<uint64_t>(stamp_->changeSeconds),
                             static_cast<uint64_t>(stamp_->changeNanoseconds)});
    } else {
        text += "- ";
    }
    text.back() = '\n';
    for (const Files::Entry& entry : files_.Entries()) {
        AppendNumber(text, entry.value.length);
        AppendNumber(text, entry.value.inode);
        text.append(entry.name).append("\n");
    }
    text.append(END);
    AppendNumber(text, files_.Size());
    text.back() = '\n';

    const fs::path target = IndexPath();
    fs::path temporary = target;
    temporary += ".new";
    {
        // Written in full beside the target and then renamed over it, so a run that stops midway
        // leaves the earlier index in place. The stream closes with this block, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.good()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    dirty_ = false;
    return true;
}

bool BundleIndex::Load() {
    std::ifstream in(IndexPath(), std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.size() < 3 || lines[0] != HEADER || !lines[1].starts_with(STAMP) ||
        !lines.back().starts_with(END)) {
        return false;
    }
    std::string_view stampText = lines[1].substr(STAMP.size());
    if (stampText == "-") {
        stamp_.reset();
    } else {
        Stamp stamp;
        if (!ParseNumber(stampText, stamp.device) || !ParseNumber(stampText, stamp.inode) ||
            !ParseNumber(stampText, stamp.changeSeconds) ||
            !ParseNumber(stampText, stamp.changeNanoseconds) || !stampText.empty()) {
            return false;
        }
        stamp_ = stamp;
    }
    Files files;
    files.Reserve(lines.size());
    for (size_t i = 2; i + 1 < lines.size(); ++i) {
        std::string_view line = lines[i];
        File file;
        // NOT_VOUCHED itself, -1, is a value that gets saved; anything lower means damage. One bad
        // line rejects the whole index, and files_ is not touched until all lines have passed.
        if (!ParseNumber(line, file.length) || !ParseNumber(line, file.inode) || file.length < NOT_VOUCHED ||
            !BundleNames::IsPlainFileName(line)) {
            return false;
        }
        files.Set(std::string(line), file);
    }
    std::string_view count = lines.back().substr(END.size());
    size_t expected = 0;
    // Three lines are not files: the header, the stamp and the end line. An index of five lines
    // must therefore say "end 2"; another count means that lines were lost or added.
    if (!ParseNumber(count, expected) || !count.empty() || expected != lines.size() - 3) {
        return false;
    }
    files_ = std::move(files);
    return true;
}

}  // namespace Platform::Bundles
