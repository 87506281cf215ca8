// Where a bundle's bytes come from: a file on disk or bytes in memory. The reader and the offset finder
// work on this, so that tests and the fuzzer feed the same code as the device does.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Platform::Bundles {

class BundleSource {
  public:
    virtual ~BundleSource() = default;

    // Names the source in every error message (the file path for files).
    virtual const std::string& Name() const = 0;
    // The length at the time the source was opened.
    virtual uint64_t Size() const = 0;
    // Fills `out` with the bytes at `offset`. Throws System::IOException naming the source when they
    // cannot all be read (out of range, a read error, a file that shrank since it was opened). Safe to call
    // from several threads at once.
    virtual void ReadAt(uint64_t offset, std::span<uint8_t> out) const = 0;
};

}  // namespace Platform::Bundles
