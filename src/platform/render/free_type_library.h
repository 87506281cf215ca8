// The one FreeType library instance that dynamic fonts share; each font holds it, so it lives as long as
// the last font. FreeType libraries are not thread-safe: fonts are used on the main thread.
#pragma once

#include <memory>

namespace Platform::Render {

class FreeTypeLibrary {
    struct Key {
        explicit Key() = default;
    };

  public:
    // Null when FreeType cannot start (out of memory).
    static std::shared_ptr<FreeTypeLibrary> Shared();

    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    // FT_Library, kept opaque here so that only the font sources see FreeType's headers.
    void* Handle() const { return library_; }

    FreeTypeLibrary(Key, void* library) : library_(library) {}

  private:
    void* library_;
};

}  // namespace Platform::Render
