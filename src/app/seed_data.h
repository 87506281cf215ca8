// Gives a fleet client's data directory the downloads of an already updated one, so that a fleet of
// hundreds does not download hundreds of copies: the bundle files that are named by their digest (never
// changed in place, only replaced or deleted) are hard-linked; the other files of the download folder and the
// data directory's own files are copied, since a client changes them in place. The device identity and the
// logs are left out, so every client is a device of its own; other sub-folders are left out too.
#pragma once

#include <cstdint>
#include <string>

namespace App {

// Why seeding failed; NoSpace is a full disk, which every later client would meet as well.
enum class SeedFailure { None, NoSeed, NoSpace, Other };

struct SeedResult {
    SeedFailure failure = SeedFailure::None;
    std::string message;
    int64_t linked = 0;
    int64_t copied = 0;
    // Linking failed (another file system) and the files were copied instead.
    bool fellBackToCopies = false;

    bool Succeeded() const { return failure == SeedFailure::None; }
};

class SeedData {
  public:
    SeedData() = delete;

    static constexpr const char* DownloadFolder = "Bundles";

    // Fills `clientDir` (created when missing) from `seedDir`.
    static SeedResult Populate(const std::string& seedDir, const std::string& clientDir);
    // Whether a file of the download folder is named by its digest: "<32 hex>.u" or "<name>_<32 hex>.json".
    static bool IsDigestNamed(const std::string& fileName);
    // Whether a file of the data directory stays behind: the device identity and the logs.
    static bool StaysBehind(const std::string& fileName);
};

}  // namespace App
