/*
 * Looks up deployment settings, first in environment variables and then in the JSON object loaded
 * from deploy.json. Loading replaces the whole object, and a missing or invalid file leaves it
 * empty, so values from an earlier load do not survive. One mutex guards the object, while the
 * environment is read outside it on each lookup. IsSecret decides both what DescribeForLog masks
 * and which prefixed variables ChildEnvironment withholds.
 */
#include "platform/device/deploy_settings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/ascii.h"
#include "platform/engine/debug.h"
#include "platform/json/json_reader.h"

extern char** environ;

namespace Platform {
namespace {

std::mutex g_mutex;
// Stays a JSON object at all times, even when empty, because the lookups by name depend on it.
nlohmann::json g_settings = nlohmann::json::object();

std::string Trim(const std::string& s) {
    const size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    const size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

std::optional<std::string> FromEnvironment(const std::string& name) {
    const char* value = std::getenv(DeploySettings::EnvironmentName(name).c_str());
    // A variable that is set but empty still counts as set and hides the file's value.
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string TextOf(const nlohmann::json& value) {
    // A string is returned without the quotes dump would add. Other values become their JSON text,
    // such as 8080 or true.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

// "store_opener" becomes "REELSHELL_STORE_OPENER". Every character that is not alphanumeric turns
// into "_", so "a.b" and "a-b" share one variable.
std::string DeploySettings::EnvironmentName(const std::string& name) {
    std::string out = "REELSHELL_";
    for (char c : name) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        const auto u = static_cast<unsigned char>(c);
        out += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
    }
    return out;
}

void DeploySettings::Load(const std::string& packageDir) {
    const std::string path = packageDir + "/deploy.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Clear();
        return;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    LoadFromText(buffer.str(), path);
}

bool DeploySettings::LoadFromText(const std::string& jsonText, const std::string& source) {
    Json::JsonError jsonError;
    std::optional<nlohmann::json> document = Json::Parse(jsonText, source, &jsonError);
    if (!document) {
        Debug::LogError("DeploySettings: " + source + " is not valid JSON (" + jsonError.message + ")");
        // Clear locks the mutex itself, and the mutex is not recursive, so it has to run before
        // this function takes the lock.
        Clear();
        return false;
    }
    nlohmann::json parsed = std::move(*document);
    if (!parsed.is_object()) {
        Debug::LogError("DeploySettings: " + source + " must hold one JSON object");
        Clear();
        return false;
    }
    std::lock_guard lock(g_mutex);
    g_settings = std::move(parsed);
    return true;
}

void DeploySettings::Clear() {
    std::lock_guard lock(g_mutex);
    g_settings = nlohmann::json::object();
}

std::optional<std::string> DeploySettings::Get(const std::string& name) {
    if (auto env = FromEnvironment(name)) {
        return env;
    }
    std::lock_guard lock(g_mutex);
    const auto it = g_settings.find(name);
    // A null in the file counts as not set, so GetOr gives its fallback.
    if (it == g_settings.end() || it->is_null()) {
        return std::nullopt;
    }
    return TextOf(*it);
}

std::string DeploySettings::GetOr(const std::string& name, const std::string& fallback) {
    return Get(name).value_or(fallback);
}

// The variable may hold a JSON array or comma-separated text: " a, ,b" gives "a" and "b". A value
// from the file is not split, so the string "a,b" there stays one entry.
std::vector<std::string> DeploySettings::GetList(const std::string& name) {
    std::vector<std::string> out;
    nlohmann::json value;
    if (auto env = FromEnvironment(name)) {
        const std::string text = Trim(*env);
        if (!text.empty() && text.front() == '[') {
            // Text that starts like an array but does not parse becomes null and gives an empty
            // list. The file's value is not tried instead.
            value = Json::Parse(text, name).value_or(nlohmann::json());
        } else {
            std::stringstream parts(text);
            std::string part;
            while (std::getline(parts, part, ',')) {
                if (!Trim(part).empty()) {
                    out.push_back(Trim(part));
                }
            }
            return out;
        }
    } else {
        std::lock_guard lock(g_mutex);
        const auto it = g_settings.find(name);
        if (it == g_settings.end()) {
            return out;
        }
        // Copied so that the conversion below runs after the lock is released.
        value = *it;
    }
    if (value.is_array()) {
        for (const auto& item : value) {
            out.push_back(TextOf(item));
        }
    } else if (!value.is_null() && !value.is_discarded()) {
        // A single value that is not an array becomes a list of one.
        out.push_back(TextOf(value));
    }
    return out;
}

bool DeploySettings::IsSecret(const std::string& name) {
    const std::string lower = Ascii::ToLower(name);
    for (const char* word : {"token", "key", "secret", "password", "auth"}) {
        // Matches anywhere in the name, so "monkey" is treated as secret as well: a harmless value
        // may be masked.
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    // "iv" only as a whole word part, so that names such as "privacy_url" stay visible.
    return lower == "iv" || lower.ends_with("_iv") || lower.starts_with("iv_") ||
           lower.find("_iv_") != std::string::npos;
}

std::string DeploySettings::DescribeForLog() {
    nlohmann::json settings;
    {
        std::lock_guard lock(g_mutex);
        // Works on a copy, so the lock is not held while the environment is read and the text is
        // built.
        settings = g_settings;
    }
    std::string out;
    for (const auto& [name, value] : settings.items()) {
        if (!out.empty()) {
            out += ", ";
        }
        const std::optional<std::string> overridden = FromEnvironment(name);
        // The secret test comes first, so a secret value is masked whether it comes from the file
        // or the environment.
        std::string text = IsSecret(name) ? std::string("***") : overridden ? *overridden : TextOf(value);
        // Addresses may carry an access token in their query: show them without it.
        if (const size_t query = text.find('?');
            query != std::string::npos && text.find("://") != std::string::npos) {
            text = text.substr(0, query) + "?***";
        }
        out += name + "=" + text + (overridden ? " (env)" : "");
    }
    return out;
}

// Copies this process's environment without the settings whose names look secret.
// "REELSHELL_API_TOKEN" is left out because "API_TOKEN" contains "token", while variables without
// the prefix pass unchanged.
std::vector<std::string> DeploySettings::ChildEnvironment() {
    constexpr std::string_view PREFIX = "REELSHELL_";
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // An entry without "=" is taken whole as the name, since substr then runs to the end.
        const std::string_view name = text.substr(0, text.find('='));
        if (name.starts_with(PREFIX) && IsSecret(std::string(name.substr(PREFIX.size())))) {
            continue;
        }
        entries.emplace_back(text);
    }
    return entries;
}

}  // namespace Platform
