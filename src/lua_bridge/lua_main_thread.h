// Keeps every operation on the script domain on the main thread. The main thread is the one that started
// the process (captured before main runs) or, once CaptureMainThread is called, the thread that called it.
#pragma once

#include <atomic>
#include <thread>

namespace ZLua {

class LuaMainThread {
  public:
    LuaMainThread() = delete;

    // Called at application start on the main thread, before the first scene loads.
    static void CaptureMainThread();
    static bool IsMainThread();
    // Throws System::InvalidOperationException on any other thread.
    static void EnsureMainThread();

  private:
    // Atomic because workers read it for their check while it may still be captured again at start-up.
    static std::atomic<std::thread::id> s_mainThreadId;
};

}  // namespace ZLua
