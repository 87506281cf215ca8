/*
 * Matches a relative path against a pattern segment by segment. The constructor splits the pattern
 * once, Matches splits the path the same way, and MatchFrom walks both lists, leaving single
 * segments to SegmentMatches and trying each possible length for "**".
 */
#include "glob_pattern.h"

namespace Reelpack {
namespace {

// Empty parts are kept: "a//b" gives "a", "" and "b". The views point into the caller's text,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
}

// Classic wildcard matching with one backtrack point for the last "*": linear in practice.
bool SegmentMatches(std::string_view pattern, std::string_view text) {
    size_t p = 0;
    size_t t = 0;
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            // Lets the last star take one more character and tries again. For "*ab" on "aab" the
            // star first takes nothing, "b" fails on the second "a", then the star takes "a" and
            // the rest fits.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

GlobPattern::GlobPattern(std::string_view pattern) : text_(pattern) {
    for (std::string_view segment : Split(pattern)) {
        segments_.emplace_back(segment);
    }
}

bool GlobPattern::Matches(std::string_view relativePath) const {
    return MatchFrom(0, Split(relativePath), 0);
}

bool GlobPattern::MatchFrom(size_t pattern, const std::vector<std::string_view>& path, size_t at) const {
    for (; pattern < segments_.size(); ++pattern) {
        if (segments_[pattern] == "**") {
            for (size_t skip = at; skip <= path.size(); ++skip) {
                if (MatchFrom(pattern + 1, path, skip)) {
                    return true;
                }
            }
            return false;
        }
        if (at >= path.size() || !SegmentMatches(segments_[pattern], path[at])) {
            return false;
        }
        ++at;
    }
    return at == path.size();
}

}  // namespace Reelpack
