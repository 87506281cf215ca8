// Replacing a small file so that a reader, or the file after a crash, sees either the old or the new
// content: written beside the target, flushed to disk, then renamed over it.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

class AtomicFile {
  public:
    AtomicFile() = delete;

    // Creates the parent directory as needed. Throws System::IOException with the reason; the old content
    // is then untouched and no temporary file is left behind.
    static void Write(const std::string& path, std::string_view content);
};

}  // namespace Platform
