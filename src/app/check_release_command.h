// `reelshell check-release --cdn URL [--package DIR]`: checks a published release the way a client would
// (ReleaseChecker), prints the report and exits non-zero on any fault. Release teams run it before they
// switch the version record.
#pragma once

#include <string>
#include <vector>

namespace App {

class CheckReleaseCommand {
  public:
    CheckReleaseCommand() = delete;

    static constexpr const char* Name = "check-release";
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 60;

    // The arguments after "check-release"; returns 0 when the release passes, 1 on a fault, 2 for a bad
    // command line.
    static int Run(const std::vector<std::string>& args);
    static const char* Usage();
};

}  // namespace App
