// The update screen's own texts, built into the app so they exist before any downloaded resource: the
// text resource "language", lines of key "=" value with "#" comment lines. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Framework {

class UpdateLanguage {
  public:
    UpdateLanguage() = delete;

    // (Re)reads the resource; a missing or unreadable one leaves no texts, so every key shows itself.
    static void Load();
    // The text of the key (loading first when needed), or the key itself when there is none.
    static std::string Get(const std::string& key);

    static const std::map<std::string, std::string>& Texts() { return Map; }
    static bool IsLoaded() { return _loaded; }

  private:
    static void ParseLine(std::string_view line);

    static inline std::map<std::string, std::string> Map;
    static inline bool _loaded = false;
    // Keys already reported missing since the last Load: the screen asks for its texts every frame.
    static inline std::set<std::string> _reportedMissing;
};

}  // namespace Framework
