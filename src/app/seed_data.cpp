/*
 * Fills a client directory from a seed directory in two passes, first the top-level files and then
 * the download folder. PlaceFolder walks one folder without descending and asks two rules per file
 * name, whether to skip it and whether to link it; Place then links or copies the file. One
 * SeedResult runs through both passes, carrying the counts, the fallback flag and the first
 * failure, which ends the work and leaves the files already placed.
 */
#include "app/seed_data.h"

#include <filesystem>
#include <system_error>

#include "base/ascii.h"
#include "platform/device/device_uuid.h"

namespace App {
namespace {

namespace fs = std::filesystem;

constexpr size_t DIGEST_LENGTH = 32;

bool IsHexDigest(std::string_view text) {
    if (text.size() != DIGEST_LENGTH) {
        return false;
    }
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) {
            return false;
        }
    }
    return true;
}

// The returned result is a fresh one, so assigning it over the running result also resets the
// counts and the fallback flag.
SeedResult Failed(const std::error_code& error, const std::string& what) {
    const bool full = error == std::errc::no_space_on_device || error == std::errc::file_too_large;
    return {full ? SeedFailure::NoSpace : SeedFailure::Other, what + ": " + error.message()};
}

// Copies or links one file; false with `result` set to the failure.
bool Place(const fs::path& from, const fs::path& to, bool link, SeedResult& result) {
    std::error_code error;
    // The old target must go first: a hard link cannot be created over an existing name, and
    // copying onto a target linked earlier would write into the seed's own file.
    fs::remove(to, error);
    if (link && !result.fellBackToCopies) {
        fs::create_hard_link(from, to, error);
        if (!error) {
            ++result.linked;
            return true;
        }
        // These three errors mean that linking is not possible here although a copy may be; any
        // other error ends the seeding.
        if (error != std::errc::cross_device_link && error != std::errc::operation_not_permitted &&
            error != std::errc::too_many_links) {
            result = Failed(error, "cannot link " + from.string() + " to " + to.string());
            return false;
        }
        // The flag stays set in the shared result, so later files go straight to copying, in this
        // folder and the next.
        result.fellBackToCopies = true;
    }
    error.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) {
        result = Failed(error, "cannot copy " + from.string() + " to " + to.string());
        return false;
    }
    ++result.copied;
    return true;
}

// The regular files of `from` into `to`; `link` decides per file name whether it is linked.
template <typename LinkRule, typename SkipRule>
bool PlaceFolder(const fs::path& from, const fs::path& to, LinkRule link, SkipRule skip, SeedResult& result) {
    std::error_code error;
    fs::create_directories(to, error);
    if (error) {
        result = Failed(error, "cannot create " + to.string());
        return false;
    }
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (!it->is_regular_file(kind) || skip(name)) {
            continue;
        }
        if (!Place(it->path(), to / name, link(name), result)) {
            return false;
        }
    }
    // Catches both a folder that could not be opened and a failed step, since either one ends the
    // loop with the error set.
    if (error) {
        result = Failed(error, "cannot list " + from.string());
        return false;
    }
    return true;
}

}  // namespace

bool SeedData::IsDigestNamed(const std::string& fileName) {
    if (Ascii::EndsWithIgnoringCase(fileName, ".u")) {
        return IsHexDigest(std::string_view(fileName).substr(0, fileName.size() - 2));
    }
    if (!Ascii::EndsWithIgnoringCase(fileName, ".json")) {
        return false;
    }
    const size_t underscore = fileName.rfind('_');
    // The extension holds no underscore, so the length cannot go below zero. For "a_<32 hex>.json"
    // the size is 39 and the underscore is at 1, which leaves 39 - 5 - 1 - 1 = 32 characters.
    return underscore != std::string::npos && IsHexDigest(std::string_view(fileName).substr(
                                                  underscore + 1, fileName.size() - 5 - underscore - 1));
}

bool SeedData::StaysBehind(const std::string& fileName) {
    return fileName == Platform::DeviceUuid::FileName || Ascii::EndsWithIgnoringCase(fileName, ".jsonl") ||
           Ascii::EndsWithIgnoringCase(fileName, ".log");
}

SeedResult SeedData::Populate(const std::string& seedDir, const std::string& clientDir) {
    std::error_code error;
    if (!fs::is_directory(seedDir, error)) {
        return {SeedFailure::NoSeed, "the seed data directory " + seedDir + " does not exist"};
    }
    SeedResult result;
    const auto never = [](const std::string&) { return false; };
    if (!PlaceFolder(seedDir, clientDir, never, &StaysBehind, result)) {
        return result;
    }
    const fs::path downloads = fs::path(seedDir) / DownloadFolder;
    // A seed without a download folder is no failure; the result of the first pass stands.
    if (fs::is_directory(downloads, error) &&
        !PlaceFolder(downloads, fs::path(clientDir) / DownloadFolder, &IsDigestNamed, never, result)) {
        return result;
    }
    return result;
}

}  // namespace App
