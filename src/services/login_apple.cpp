/*
 * Counts the start-up calls of Apple sign-in in a process-wide counter and writes each to the
 * service log.
 */
#include "services/login_apple.h"

#include "platform/sdk/service_log.h"

namespace Framework {
namespace {
int g_calls = 0;
}

void LoginApple::Initialize() {
    ++g_calls;
    Platform::ServiceLog::Write("LoginApple", "Initialize");
}

int LoginApple::CallCount() {
    return g_calls;
}

void LoginApple::ResetForTests() {
    g_calls = 0;
}

}  // namespace Framework
