/*
 * Reads files of the package by relative path and keeps lookups inside it in two stages. Locate
 * checks the path as text, without touching the disk; ResolveExisting then follows symbolic links
 * and compares the real places. ReadText and Exists both go through ResolveExisting, so a
 * forbidden path throws in either, while a missing file is an ordinary result.
 */
#include "platform/device/package_files.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/exceptions.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

// Whether `path` is `root` or lies below it, comparing whole components.
bool IsWithin(const fs::path& root, const fs::path& path) {
    // Comparing components and not characters keeps "/app/data2" from counting as inside
    // "/app/data".
    auto rootIt = root.begin();
    auto pathIt = path.begin();
    for (; rootIt != root.end(); ++rootIt, ++pathIt) {
        // A root such as "/app/" ends in an empty component, which has no counterpart in "/app/x".
        if (rootIt->empty() && std::next(rootIt) == root.end()) {
            return true;  // a trailing separator of the root
        }
        if (pathIt == path.end() || *rootIt != *pathIt) {
            return false;
        }
    }
    return true;
}

// The real place of an existing file, checked against the real place of the package, so that a symbolic
// link inside the package cannot lead out of it. Nothing when the file does not exist.
std::optional<fs::path> ResolveExisting(const fs::path& packageDir, std::string_view relativePath) {
    const fs::path candidate = PackageFiles::Locate(packageDir, relativePath);
    std::error_code error;
    const fs::path real = fs::canonical(candidate, error);
    if (error) {
        // not_a_directory arises when a path runs through a plain file, as in "a.txt/b"; that
        // counts as missing too.
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
            return std::nullopt;
        }
        throw System::IOException(error.message());
    }
    // The root is resolved as well, because the package may itself be reached through a link; its
    // unresolved path would then not match.
    const fs::path realRoot = fs::canonical(packageDir, error);
    if (error) {
        throw System::IOException("package directory: " + error.message());
    }
    if (!IsWithin(realRoot, real)) {
        throw System::ArgumentException("path leads outside the package");
    }
    return real;
}

}  // namespace

std::string PackageFiles::NormalizeSeparators(std::string_view relativePath) {
    std::string out(relativePath);
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

fs::path PackageFiles::Locate(const fs::path& packageDir, std::string_view relativePath) {
    const std::string normalized = NormalizeSeparators(relativePath);
    if (normalized.empty()) {
        throw System::ArgumentException("empty path");
    }
    if (normalized.find('\0') != std::string::npos) {
        throw System::ArgumentException("path holds a NUL character");
    }
    const fs::path relative(normalized);
    // Joining an absolute path with `/` below would discard packageDir altogether.
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        throw System::ArgumentException("absolute path");
    }
    const fs::path lexical = relative.lexically_normal();
    // After normalizing, a ".." that climbs out can only stand first: "a/../b" becomes "b" and
    // passes, "a/../../b" becomes "../b" and is refused.
    if (lexical.empty() || *lexical.begin() == "..") {
        throw System::ArgumentException("path leads outside the package");
    }
    return packageDir / lexical;
}

std::optional<std::string> PackageFiles::ReadText(const fs::path& packageDir, std::string_view relativePath) {
    const std::optional<fs::path> real = ResolveExisting(packageDir, relativePath);
    if (!real) {
        return std::nullopt;
    }
    std::error_code error;
    // Checked beforehand because opening a directory as a stream can succeed on Linux and fail
    // only on reading.
    if (fs::is_directory(*real, error)) {
        throw System::IOException("is a directory");
    }
    std::ifstream in(*real, std::ios::binary);
    if (!in) {
        throw System::IOException(std::generic_category().message(errno));
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        throw System::IOException("read error");
    }
    return std::move(buffer).str();
}

bool PackageFiles::Exists(const fs::path& packageDir, std::string_view relativePath) {
    const std::optional<fs::path> real = ResolveExisting(packageDir, relativePath);
    std::error_code error;
    // A directory exists on disk but gives false here, since only regular files count.
    return real && fs::is_regular_file(*real, error);
}

}  // namespace Platform
