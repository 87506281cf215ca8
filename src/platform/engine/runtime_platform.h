// The platforms the engine can report to scripts, with the engine's numeric values. The headless shell
// stands in for the Android build and reports Android.
#pragma once

#include <type_traits>

namespace Platform {

class TypeInfo;

enum class RuntimePlatform : int {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};

inline constexpr RuntimePlatform CURRENT_RUNTIME_PLATFORM = RuntimePlatform::Android;

const TypeInfo& DescribeType(std::type_identity<RuntimePlatform>);

}  // namespace Platform
