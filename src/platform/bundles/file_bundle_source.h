// A bundle file opened for reading. Reads are positioned (pread), so one open file serves every thread
// without a shared file position, and the descriptor is closed with the object.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/bundles/bundle_source.h"

namespace Platform::Bundles {

class FileBundleSource final : public BundleSource {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Throws System::IOException naming the path when it is not a readable regular file.
    static std::shared_ptr<FileBundleSource> Open(const std::string& path);

    ~FileBundleSource() override;
    FileBundleSource(const FileBundleSource&) = delete;
    FileBundleSource& operator=(const FileBundleSource&) = delete;

    const std::string& Name() const override { return path_; }
    uint64_t Size() const override { return size_; }
    void ReadAt(uint64_t offset, std::span<uint8_t> out) const override;

    FileBundleSource(Key, std::string path, int fd, uint64_t size)
        : path_(std::move(path)), fd_(fd), size_(size) {}

  private:
    std::string path_;
    int fd_;
    uint64_t size_;
};

}  // namespace Platform::Bundles
