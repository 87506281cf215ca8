#include "compliance/location.h"

#include "platform/sdk/service_log.h"

namespace Framework {
namespace {
int g_calls = 0;
}

void Location::Initialize() {
    ++g_calls;
    Platform::ServiceLog::Write("Location", "Initialize");
}

int Location::CallCount() {
    return g_calls;
}

void Location::ResetForTests() {
    g_calls = 0;
}

}  // namespace Framework
