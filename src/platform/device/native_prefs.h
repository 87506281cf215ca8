// The native layer's private key-value store: texts by key in "<data>/native_prefs.json", apart from the
// engine's stored settings. Every change rewrites the file atomically. Safe from any thread.
#pragma once

#include <optional>
#include <string>

namespace Platform {

class NativePrefs {
  public:
    NativePrefs() = delete;

    static constexpr const char* FileName = "native_prefs.json";

    // Nothing for a key never set. Throws System::IOException when the file is unreadable or broken.
    static std::optional<std::string> Get(const std::string& dataDir, const std::string& key);
    // Throws System::IOException when the file cannot be written. A broken file is moved aside to
    // "native_prefs.json.broken" (logged) and the store starts again, so that it never stays stuck.
    static void Set(const std::string& dataDir, const std::string& key, const std::string& value);
};

}  // namespace Platform
