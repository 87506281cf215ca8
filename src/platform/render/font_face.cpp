/*
 * Loads an outline font and gives its metrics, shaped runs and glyph pictures, with FreeType
 * reading and drawing outlines and HarfBuzz placing glyphs. Load points both libraries at the same
 * bytes, which Impl keeps for the font's life. Shape produces glyph indices; Sprite takes them,
 * looks in the atlas and draws only what it does not find. PixelSize rounds each requested size
 * for all of them, so layout and pictures agree on it.
 */
#include "platform/render/font_face.h"

#include <freetype/freetype.h>
#include <freetype/ftsynth.h>
#include <ft2build.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/render/free_type_library.h"
#include "platform/render/glyph_atlas.h"

namespace Platform::Render {

// Owns the library objects. The destructor's body runs before the members go, so the face is
// closed while `library` and `bytes` still exist. A half-built Impl can be destroyed too, since
// the HarfBuzz destroy calls accept null.
struct FontFace::Impl {
    std::shared_ptr<FreeTypeLibrary> library;
    // The FreeType face and the HarfBuzz blob point into this without copying, so it must stay
    // unchanged until both are gone.
    std::vector<uint8_t> bytes;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    // The size last set on `face`, or 0 before the first; PixelSize gives at least 1, so 0 matches
    // no request.
    int facePixelSize = 0;
    std::vector<uint8_t> coverage;

    ~Impl() {
        hb_buffer_destroy(buffer);
        hb_font_destroy(hbFont);
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }

    bool SetPixelSize(int px) {
        if (px == facePixelSize) {
            return true;
        }
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) {
            return false;
        }
        facePixelSize = px;
        return true;
    }
};

namespace {

std::string FreeTypeError(FT_Error error) {
    char code[32];
    std::snprintf(code, sizeof code, "FreeType error 0x%02x", static_cast<unsigned>(error));
    // Null when FreeType was built without its error texts, so the code has to be enough by
    // itself.
    const char* text = FT_Error_String(error);
    return text != nullptr ? std::string(text) + " (" + code + ")" : std::string(code);
}

// Copies a rendered glyph's coverage into rows of `width` bytes, whichever way its pitch runs.
void CopyCoverage(const FT_Bitmap& bitmap, std::vector<uint8_t>& out) {
    const size_t width = bitmap.width;
    out.resize(width * bitmap.rows);
    const int pitch = bitmap.pitch;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // With a negative pitch the top row lies last in memory: for 3 rows and pitch -8, row 0 is
        // read from byte 16 and row 2 from byte 0. Copying only `width` bytes leaves out the
        // padding.
        const unsigned char* in =
            pitch >= 0 ? bitmap.buffer + static_cast<ptrdiff_t>(row) * pitch
                       : bitmap.buffer + static_cast<ptrdiff_t>(bitmap.rows - 1 - row) * -pitch;
        std::copy(in, in + width, out.data() + row * width);
    }
}

}  // namespace

FontResult<FontFace> FontFace::Load(std::vector<uint8_t> bytes, std::string name, int faceIndex) {
    using Result = FontResult<FontFace>;
    if (bytes.empty()) {
        return Result::Fail(FontFailure::Empty, name + ": no font data");
    }
    if (bytes.size() > MAX_BYTES) {
        return Result::Fail(FontFailure::TooLarge, name + ": " + std::to_string(bytes.size()) +
                                                       " bytes is more than a font may have");
    }
    auto impl = std::make_unique<Impl>();
    impl->library = FreeTypeLibrary::Shared();
    if (impl->library == nullptr) {
        return Result::Fail(FontFailure::Unparseable, name + ": FreeType could not start");
    }
    impl->bytes = std::move(bytes);
    const FT_Error error =
        FT_New_Memory_Face(static_cast<FT_Library>(impl->library->Handle()), impl->bytes.data(),
                           static_cast<FT_Long>(impl->bytes.size()), faceIndex, &impl->face);
    if (error != 0) {
        // Keeps ~Impl from closing a face that was never opened.
        impl->face = nullptr;
        return Result::Fail(FontFailure::Unparseable,
                            name + ": does not parse as a font: " + FreeTypeError(error));
    }
    // Sizes come from scaling outlines, and Metrics divides by units_per_EM, so bitmap-only fonts
    // and 0 units are refused.
    if (!FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0) {
        return Result::Fail(FontFailure::Unsupported, name + ": the font has no outlines");
    }
    if (FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE) != 0) {
        return Result::Fail(FontFailure::Unsupported, name + ": the font has no Unicode character map");
    }
    impl->blob =
        hb_blob_create(reinterpret_cast<const char*>(impl->bytes.data()),
                       static_cast<unsigned>(impl->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    impl->hbFace = hb_face_create(impl->blob, static_cast<unsigned>(faceIndex));
    impl->hbFont = hb_font_create(impl->hbFace);
    impl->buffer = hb_buffer_create();
    if (!hb_buffer_allocation_successful(impl->buffer)) {
        return Result::Fail(FontFailure::Unparseable, name + ": HarfBuzz could not start");
    }
    return Result::Success(std::make_shared<FontFace>(Key{}, std::move(name), std::move(impl)));
}

FontResult<FontFace> FontFace::LoadFile(const std::filesystem::path& path, int faceIndex) {
    const std::string name = path.string();
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return FontResult<FontFace>::Fail(FontFailure::ReadFailed,
                                          name + ": cannot read: " + error.message());
    }
    // Checked before the buffer is allocated; Load checks again for callers that pass bytes.
    if (size > MAX_BYTES) {
        return FontResult<FontFace>::Fail(FontFailure::TooLarge, name + ": " + std::to_string(size) +
                                                                     " bytes is more than a font may have");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // An empty file passes here and is refused by Load as Empty.
    if (!in && !bytes.empty()) {
        return FontResult<FontFace>::Fail(FontFailure::ReadFailed, name + ": cannot read the whole file");
    }
    return Load(std::move(bytes), name, faceIndex);
}

FontFace::FontFace(Key, std::string name, std::unique_ptr<Impl> impl)
    : Font(std::move(name)), impl_(std::move(impl)) {}

FontFace::~FontFace() = default;

int FontFace::PixelSize(float size) {
    // Negated so that NaN gives 1, as 0 and negatives do. The cap comes before lround, which takes
    // halves up here: 12.5 gives 13 and 5000 gives 1024.
    if (!(size >= 1.0f)) {
        return 1;
    }
    return static_cast<int>(std::lround(std::min(size, static_cast<float>(MAX_PIXEL_SIZE))));
}

float FontFace::EffectiveSize(float size) const {
    return static_cast<float>(PixelSize(size));
}

FontMetrics FontFace::Metrics(float size) const {
    const FT_Face face = impl_->face;
    const float scale = static_cast<float>(PixelSize(size)) / static_cast<float>(face->units_per_EM);
    // Font units to pixels: with 1000 units per em, size 20 scales by 0.02, so an ascender of 800
    // gives 16 and a descender of -200 gives a positive 4.
    return {static_cast<float>(face->ascender) * scale, static_cast<float>(-face->descender) * scale,
            static_cast<float>(face->height) * scale};
}

bool FontFace::Covers(char32_t codePoint) const {
    return FT_Get_Char_Index(impl_->face, codePoint) != 0;
}

void FontFace::Shape(std::u32string_view run, float size, FontStyle style, std::vector<ShapedGlyph>& out) {
    if (run.empty()) {
        return;
    }
    const int px = PixelSize(size);
    hb_buffer_t* buffer = impl_->buffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(run.data()), static_cast<int>(run.size()),
                        0, static_cast<int>(run.size()));
    // The guess fills in script and language, but also a direction; setting left to right
    // afterwards keeps the order Font promises, even for a right-to-left script.
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    // 64 units per pixel, so an x_advance of 640 means 10 pixels and fractions survive the integer
    // positions.
    hb_font_set_scale(impl_->hbFont, px * 64, px * 64);
    hb_shape(impl_->hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    // Synthetic bold widens each glyph as FreeType's emboldening does: by a 24th of the size.
    const float boldExtra = IsBold(style) ? static_cast<float>(px) / 24.0f : 0.0f;
    for (unsigned i = 0; i < count; ++i) {
        // Shaping can join characters or split one, so `count` need not equal run.size(); the
        // cluster leads back to the character.
        out.push_back({infos[i].codepoint, infos[i].cluster,
                       static_cast<float>(positions[i].x_advance) / 64.0f + boldExtra,
                       static_cast<float>(positions[i].x_offset) / 64.0f,
                       static_cast<float>(positions[i].y_offset) / 64.0f});
    }
}

GlyphLookup FontFace::Sprite(uint32_t glyph, float size, FontStyle style, GlyphAtlas& atlas) {
    const int px = PixelSize(size);
    // The key holds the rounded size, so requests for 11.8 and 12.2 share an entry, while each
    // style has its own.
    const GlyphKey key{Id(), glyph, static_cast<uint32_t>(px), static_cast<uint8_t>(style)};
    const GlyphAtlas::Entry* entry = atlas.Find(key);
    if (entry == nullptr) {
        const FT_Face face = impl_->face;
        // This failure is not recorded in the atlas, so the next request tries again, unlike the
        // empty glyph below.
        if (!impl_->SetPixelSize(px) ||
            FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) {
            return {GlyphStatus::NoInk, {}};
        }
        // Both styles change the outline in the face's glyph slot, so they come after loading and
        // before rendering.
        if (IsBold(style)) {
            FT_GlyphSlot_Embolden(face->glyph);
        }
        if (IsItalic(style)) {
            FT_GlyphSlot_Oblique(face->glyph);
        }
        // A glyph without pixels, such as a space, is recorded as empty under its key instead of
        // being added as a picture.
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0 || face->glyph->bitmap.width == 0 ||
            face->glyph->bitmap.rows == 0 || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            atlas.AddEmpty(key);
            return {GlyphStatus::NoInk, {}};
        }
        CopyCoverage(face->glyph->bitmap, impl_->coverage);
        const GlyphAtlas::AddResult added = atlas.Add(
            key, impl_->coverage, static_cast<int>(face->glyph->bitmap.width),
            static_cast<int>(face->glyph->bitmap.rows), static_cast<float>(face->glyph->bitmap_left),
            static_cast<float>(face->glyph->bitmap_top), &entry);
        if (added != GlyphAtlas::AddResult::Added) {
            return {added == GlyphAtlas::AddResult::Full ? GlyphStatus::AtlasFull : GlyphStatus::TooLarge,
                    {}};
        }
    }
    if (entry->width == 0) {
        return {GlyphStatus::NoInk, {}};
    }
    GlyphSprite sprite;
    sprite.texture = &atlas.GetTexture();
    sprite.uv = atlas.UvOf(*entry);
    // These are already pixels at the rounded size, so nothing is scaled, unlike in BitmapFont.
    sprite.left = entry->left;
    sprite.top = entry->top;
    sprite.width = static_cast<float>(entry->width);
    sprite.height = static_cast<float>(entry->height);
    return {GlyphStatus::Drawn, sprite};
}

std::string FontFace::FamilyName() const {
    return impl_->face->family_name != nullptr ? impl_->face->family_name : "";
}

int FontFace::UnitsPerEm() const {
    return impl_->face->units_per_EM;
}

}  // namespace Platform::Render
