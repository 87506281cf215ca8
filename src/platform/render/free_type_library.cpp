/*
 * Starts FreeType on first demand and shares that instance while anyone holds it; after the last
 * holder lets go, the next call starts a new one.
 */
#include "platform/render/free_type_library.h"

#include <freetype/freetype.h>
#include <ft2build.h>

namespace Platform::Render {

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::Shared() {
    // Weak, so this static does not itself keep the library alive.
    static std::weak_ptr<FreeTypeLibrary> current;
    if (std::shared_ptr<FreeTypeLibrary> alive = current.lock()) {
        return alive;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return nullptr;
    }
    auto made = std::make_shared<FreeTypeLibrary>(Key{}, library);
    current = made;
    return made;
}

FreeTypeLibrary::~FreeTypeLibrary() {
    FT_Done_FreeType(static_cast<FT_Library>(library_));
}

}  // namespace Platform::Render
