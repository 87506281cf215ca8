/*
 * Keeps the built-in texts in a static map and answers lookups by key. Load cuts the resource into
 * lines and ParseLine stores an entry for each usable one; Get loads on first use.
 */
#include "update/update_language.h"

#include <optional>
#include <string_view>

#include "platform/engine/debug.h"
#include "platform/engine/resources.h"

namespace Framework {
namespace {

std::string_view Trim(std::string_view text) {
    // The "\r" matters: Load splits at "\n" alone, so lines with Windows endings arrive with it
    // attached.
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

void UpdateLanguage::ParseLine(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() == '#') {
        return;
    }
    // Only the first "=" separates, so "a = b=c" gives the key "a" and the value "b=c".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return;
    }
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) {
        return;
    }
    // A repeated key takes its last value. "key=" stores an empty text, which Get returns as empty
    // rather than showing the key.
    Map[std::string(key)] = std::string(Trim(line.substr(equals + 1)));
}

void UpdateLanguage::Load() {
    Map.clear();
    _reportedMissing.clear();
    // Set before the read, so a missing resource is not looked for again at each Get.
    _loaded = true;
    const std::optional<std::string> text = Platform::Resources::LoadText("language");
    if (!text) {
        Platform::Debug::LogWarning("UpdateLanguage: Resources/language.txt missing");
        return;
    }
    std::string_view rest = *text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        ParseLine(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
}

std::string UpdateLanguage::Get(const std::string& key) {
    if (!_loaded) {
        Load();
    }
    const auto found = Map.find(key);
    if (found != Map.end()) {
        return found->second;
    }
    if (_reportedMissing.insert(key).second) {
        Platform::Debug::LogWarning("UpdateLanguage missing key: " + key);
    }
    return key;
}

}  // namespace Framework
