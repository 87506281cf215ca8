/*
 * Counts the start-up calls of Google sign-in in a process-wide counter and writes each to the
 * service log.
 */
#include "services/login_google.h"

#include "platform/sdk/service_log.h"

namespace Framework {
namespace {
int g_calls = 0;
}

void LoginGoogle::Initialize() {
    ++g_calls;
    Platform::ServiceLog::Write("LoginGoogle", "Initialize");
}

int LoginGoogle::CallCount() {
    return g_calls;
}

void LoginGoogle::ResetForTests() {
    g_calls = 0;
}

}  // namespace Framework
