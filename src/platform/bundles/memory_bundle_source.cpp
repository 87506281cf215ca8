/*
 * Serves bounds-checked reads from bytes in memory, throwing instead of giving a short read.
 */
#include "platform/bundles/memory_bundle_source.h"

#include <cstring>

#include "base/exceptions.h"

namespace Platform::Bundles {

void MemoryBundleSource::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
    // Testing offset first keeps the subtraction from wrapping, where offset + size could
    // overflow.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
        throw System::IOException(name_ + ": read of " + std::to_string(out.size()) + " bytes at " +
                                  std::to_string(offset) + " lies outside the data");
    }
    // An empty span may hold a null pointer, which memcpy must not get.
    if (!out.empty()) {
        std::memcpy(out.data(), bytes_.data() + offset, out.size());
    }
}

}  // namespace Platform::Bundles
