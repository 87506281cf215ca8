// Deployment settings of this build: CDN roots, service endpoints, tokens and keys. Read from
// "deploy.json" in the app package (one JSON object: names to texts, numbers, booleans or lists of texts);
// each one can be overridden by the environment variable REELSHELL_<NAME> (name upper-cased, every
// character other than a letter or digit turned into "_"; a list is written as a JSON array or as texts
// separated by commas). Secrets live only here: never log a value; DescribeForLog redacts them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

class DeploySettings {
  public:
    // Loads "<packageDir>/deploy.json"; a missing file means no settings, a broken one is logged.
    static void Load(const std::string& packageDir);
    // Replaces the settings with the given JSON text (tests); false with an error log when it is not an
    // object.
    static bool LoadFromText(const std::string& jsonText, const std::string& source = "deploy.json");
    static void Clear();

    // The value as text (numbers and booleans in their JSON form); nothing when unset.
    static std::optional<std::string> Get(const std::string& name);
    static std::string GetOr(const std::string& name, const std::string& fallback);
    // A list value; a single text becomes a one-element list; unset: empty.
    static std::vector<std::string> GetList(const std::string& name);

    static std::string EnvironmentName(const std::string& name);
    // Whether a setting's name marks it as a secret ("token", "key", "secret", "password", "iv", "auth").
    static bool IsSecret(const std::string& name);
    // The names and the values in force (an environment override wins and is marked "(env)"), secrets
    // replaced by "***", for a start-up log line.
    static std::string DescribeForLog();
    // The process environment as "NAME=value" entries, without the variables that override secret settings:
    // what a child process (an opener program) may inherit.
    static std::vector<std::string> ChildEnvironment();
};

}  // namespace Platform
