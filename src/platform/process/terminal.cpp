/*
 * Asks isatty about the stream's descriptor; null is no terminal.
 */
#include "platform/process/terminal.h"

#include <unistd.h>

namespace Platform {

bool Terminal::IsTerminal(std::FILE* stream) {
    return stream != nullptr && isatty(fileno(stream)) == 1;
}

}  // namespace Platform
