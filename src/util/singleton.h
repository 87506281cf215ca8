// Base of the shell's plain singletons: created with their parameterless constructor on first use.
// Main thread only.
#pragma once

#include <memory>

namespace Framework {

template <typename T>
class Singleton {
  public:
    virtual ~Singleton() = default;

    // The one instance; created and initialised on first use.
    static T& instance() {
        if (!m_instance) {
            m_instance = std::make_unique<T>();
            m_instance->Init();
        }
        return *m_instance;
    }
    static bool HasInstance() { return m_instance != nullptr; }

    // Forgets the instance without calling Dispose; the next use creates a new one.
    static void Release() { m_instance.reset(); }

    virtual void Init() {}
    virtual void Dispose() = 0;

  private:
    static inline std::unique_ptr<T> m_instance;
};

}  // namespace Framework
