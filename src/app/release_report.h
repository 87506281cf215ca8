// What `reelshell check-release` found, line by line: each finding is fine, a warning (the release works,
// but not as well as it could, or cannot be fully checked), or a fault (a client would refuse the release or
// fail on it). The release passes when there is no fault.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace App {

enum class FindingLevel { Ok, Warning, Fault };

struct ReleaseFinding {
    FindingLevel level = FindingLevel::Ok;
    // What was checked: "version.json", "versionlist_101.txt", a file name, a module's path.
    std::string subject;
    std::string text;
};

class ReleaseReport {
  public:
    void Ok(std::string subject, std::string text);
    void Warn(std::string subject, std::string text);
    void Fault(std::string subject, std::string text);

    const std::vector<ReleaseFinding>& Findings() const { return findings_; }
    size_t Count(FindingLevel level) const;
    bool Passed() const { return Count(FindingLevel::Fault) == 0; }
    // Every finding on a line of its own, then the counts.
    std::string ToText() const;

  private:
    std::vector<ReleaseFinding> findings_;
};

}  // namespace App
