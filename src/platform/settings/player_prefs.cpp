#include "platform/settings/player_prefs.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include "base/exceptions.h"
#include "platform/settings/settings_store.h"

namespace Platform {
namespace {

// Calls take a reference to the current store and release the lock before using it, so a log handler that
// runs inside a failing Save may itself use PlayerPrefs, and a slow Save does not block Open or Close.
std::mutex g_storeMutex;

std::shared_ptr<SettingsStore>& CurrentStore() {
    static std::shared_ptr<SettingsStore> store = std::make_shared<SettingsStore>();
    return store;
}

std::shared_ptr<SettingsStore> Store() {
    std::lock_guard lock(g_storeMutex);
    return CurrentStore();
}

std::shared_ptr<SettingsStore> Replace(std::shared_ptr<SettingsStore> next) {
    std::lock_guard lock(g_storeMutex);
    return std::exchange(CurrentStore(), std::move(next));
}

}  // namespace

void PlayerPrefs::Open(const std::string& dataDirectory) {
    if (dataDirectory.empty()) {
        throw System::ArgumentException("The data directory for stored settings is empty.");
    }
    const std::string path = (std::filesystem::path(dataDirectory) / "settings.db").string();
    // Saved before the new store reads the file, in case both are the same file.
    Store()->Save();
    auto opened = std::make_shared<SettingsStore>(path);
    Replace(std::move(opened))->Save();
}

void PlayerPrefs::Close() {
    Replace(std::make_shared<SettingsStore>())->Save();
}

bool PlayerPrefs::IsOpen() {
    return !Store()->Path().empty();
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Store()->HasKey(key);
}

int PlayerPrefs::GetInt(const std::string& key) {
    return Store()->GetInt(key, 0);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Store()->GetInt(key, defaultValue);
}

std::string PlayerPrefs::GetString(const std::string& key) {
    return Store()->GetString(key, "");
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store()->GetString(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store()->SetInt(key, value);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store()->SetString(key, value);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store()->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    Store()->DeleteAll();
}

void PlayerPrefs::Save() {
    Store()->Save();
}

}  // namespace Platform
