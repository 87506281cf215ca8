#include "platform/device/native_prefs.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/exceptions.h"
#include "platform/device/atomic_file.h"
#include "platform/engine/debug.h"
#include "platform/json/json_reader.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One lock for every store: a read-modify-write of the file must not interleave with another.
std::mutex g_mutex;

fs::path StorePath(const std::string& dataDir) {
    if (dataDir.empty()) {
        throw System::IOException("no data directory");
    }
    return fs::path(dataDir) / NativePrefs::FileName;
}

// The stored object; an empty one when there is no file. Throws System::IOException for a file that
// cannot be read or does not hold an object of texts.
json Load(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error))) {
        return json::object();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw System::IOException(path.string() + " cannot be opened");
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::optional<json> document = Json::Parse(buffer.str(), path.string());
    if (!document || !document->is_object()) {
        throw System::IOException(path.string() + " is not a JSON object");
    }
    const json& parsed = *document;
    for (const auto& [key, value] : parsed.items()) {
        if (!value.is_string()) {
            throw System::IOException(path.string() + ": the value of \"" + key + "\" is not a text");
        }
    }
    return parsed;
}

}  // namespace

std::optional<std::string> NativePrefs::Get(const std::string& dataDir, const std::string& key) {
    const fs::path path = StorePath(dataDir);
    std::lock_guard lock(g_mutex);
    const json store = Load(path);
    const auto it = store.find(key);
    if (it == store.end()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

void NativePrefs::Set(const std::string& dataDir, const std::string& key, const std::string& value) {
    const fs::path path = StorePath(dataDir);
    std::lock_guard lock(g_mutex);
    json store;
    try {
        store = Load(path);
    } catch (const System::IOException& e) {
        const fs::path aside(path.string() + ".broken");
        std::error_code error;
        fs::rename(path, aside, error);
        if (error) {
            throw System::IOException(e.Message() + "; moving it aside failed: " + error.message());
        }
        Debug::LogWarning("NativePrefs: " + e.Message() + "; kept as " + aside.filename().string() +
                          ", starting an empty store");
        store = json::object();
    }
    store[key] = value;
    std::string text;
    try {
        text = store.dump(1, '\t') + "\n";
    } catch (const json::type_error&) {
        // Keys and values come from scripts and may hold any bytes; storing a mangled copy would hand back
        // something other than what was set.
        throw System::ArgumentException("the key or the value is not valid UTF-8");
    }
    AtomicFile::Write(path.string(), text);
}

}  // namespace Platform
