/*
 * Counts the start-up calls of Facebook sign-in in a process-wide counter and writes each one to
 * the service log.
 */
#include "services/login_facebook.h"

#include "platform/sdk/service_log.h"

namespace Framework {
namespace {
int g_calls = 0;
}

void LoginFacebook::Initialize() {
    ++g_calls;
    Platform::ServiceLog::Write("LoginFacebook", "Initialize");
}

int LoginFacebook::CallCount() {
    return g_calls;
}

void LoginFacebook::ResetForTests() {
    g_calls = 0;
}

}  // namespace Framework
