#include "platform/http/http_response.h"

namespace Platform {}  // namespace Platform
