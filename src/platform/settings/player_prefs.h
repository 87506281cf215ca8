// The engine's stored settings as the game sees them: one process-wide SettingsStore behind static calls.
// Safe from any thread; the engine opens it at start and saves and closes it on quit.
#pragma once

#include <string>

namespace Platform {

// Until Open, and again after Close, every call acts on a store that lives in memory only and is never
// written, so code that runs without an engine (unit tests, tools) can use the settings freely. Open starts
// from what the database holds: whatever was written to the memory store before it is dropped.
class PlayerPrefs {
  public:
    // Opens "<dataDirectory>/settings.db", creating it if needed and setting aside an unusable one (see
    // SettingsStore). A store that was already open is saved and closed first.
    static void Open(const std::string& dataDirectory);
    // Saves, closes and goes back to a fresh memory-only store.
    static void Close();
    // Whether a database file is behind the calls, i.e. Open was called and Close was not.
    static bool IsOpen();

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue);
    static std::string GetString(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the changes since the last Save; a failure is logged and the changes wait for the next Save.
    static void Save();
};

}  // namespace Platform
