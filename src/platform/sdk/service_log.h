// What the headless clients of outside services would have sent: one JSON line per call, appended to
// "service.log.jsonl" in the persistent data directory, so a developer sees what the game asked for.
// Safe from any thread. Never pass a secret (token, key, password) in the fields: they are written as given.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform {

class ServiceLog {
  public:
    // Appends {"time": <UTC ISO-8601>, "service": ..., "call": ..., "args": {...}}.
    static void Write(const std::string& service, const std::string& call,
                      nlohmann::json args = nlohmann::json::object());

    // What a line shows in place of a token, receipt or identity value: "***" when there is one, "" when
    // it is empty, so a reader still sees whether the value was present.
    static std::string Masked(const std::string& value);

    // The file of the running app ("<persistent data>/service.log.jsonl"); empty without a data directory.
    static std::string FilePath();
    // Lines written so far in this process, oldest first (for tests and diagnostics; at most the last 1000).
    static std::vector<nlohmann::json> Recent();
    static void ClearRecent();
};

}  // namespace Platform
