// Sets or clears environment variables for one test and puts the old values back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

class ScopedEnv {
  public:
    ScopedEnv() = default;
    ~ScopedEnv() {
        // Newest first, because a name changed twice is saved twice: starting from 1, setting 2
        // and then 3 saves 1 and 2, and undoing in reverse ends at 1.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::string& name, const std::string& value) {
        // Has to come before the change, or the new value would be saved as the old one.
        Remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name) {
        Remember(name);
        ::unsetenv(name.c_str());
    }

  private:
    void Remember(const std::string& name) {
        const char* old = std::getenv(name.c_str());
        // The text is copied because a later setenv may invalidate the pointer. nullopt marks a
        // variable that was not set, as opposed to an empty one.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace TestSupport
