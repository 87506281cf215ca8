// File patterns of the layout: "/"-separated segments where "*" matches any run of characters and "?" one
// character within a segment, and a segment "**" matches any number of whole segments (none included).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Reelpack {

class GlobPattern {
  public:
    explicit GlobPattern(std::string_view pattern);

    const std::string& Text() const { return text_; }
    bool Matches(std::string_view relativePath) const;

  private:
    bool MatchFrom(size_t pattern, const std::vector<std::string_view>& path, size_t at) const;

    std::string text_;
    std::vector<std::string> segments_;
};

}  // namespace Reelpack
