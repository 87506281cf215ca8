// Damage found in the installed release: a downloaded file that is missing, has the wrong length or digest,
// or does not load. Such a file is taken out of the download directory's index (and off the disk, unless it
// can still be the prefix a download resumes from) and the installed version is forgotten, so that the next
// update fetches what is wrong instead of the device starting a broken release on every later run. The game
// start asks whether this run found any, to go back to the update at once. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace Framework {

class InstallRepair {
  public:
    InstallRepair() = delete;

    enum class Keep {
        // The file is gone or wrong as a whole: delete it.
        Nothing,
        // A shorter file may be the start of the right one; the download resumes from it and checks it.
        AsPrefix,
    };

    static void ReportDamaged(const std::string& file, const std::string& reason, Keep keep = Keep::Nothing);
    // Files reported since the last Clear, in order.
    static const std::vector<std::string>& Damaged() { return damaged_; }
    static bool Found() { return !damaged_.empty(); }
    static void Clear() { damaged_.clear(); }

  private:
    static inline std::vector<std::string> damaged_;
};

}  // namespace Framework
