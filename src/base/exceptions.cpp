#include "base/exceptions.h"

namespace System {

const char* ExceptionTypeName(const std::exception& e) noexcept {
    if (const auto* own = dynamic_cast<const Exception*>(&e)) {
        return own->TypeName();
    }
    return "System.Exception";
}

}  // namespace System
