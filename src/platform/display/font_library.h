// The fonts the interface's texts name: loaded on first use from the bytes the platform's source gives
// for a name (the bundles' assets, "Fonts/DejaVuSans.ttf"), and kept for the process. A name ending in
// ".json" is a bitmap font: that character table, drawn from the picture of the same name ending in
// ".png". A font whose bytes cannot be had or do not parse is refused once, with a log line naming it;
// texts that name it get the default font. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/render/font.h"

namespace Platform::Display {

class FontLibrary {
  public:
    // The shell's default font, an asset of the game's bundles.
    static constexpr const char* DEFAULT_FONT = "Fonts/DejaVuSans.ttf";

    using Source = std::function<std::optional<std::vector<uint8_t>>(std::string_view name)>;

    struct Entry {
        std::shared_ptr<Render::Font> font;
        // Bitmap fonts: stands for the font's sheet in draw lists.
        std::shared_ptr<const Render::Bitmap> sheetStandIn;
    };

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    void SetSource(Source source);
    void SetDefaultName(std::string name);
    const std::string& DefaultName() const { return defaultName_; }

    // The font called `name`; null when it cannot be had. "" is the default font.
    const Entry* Find(std::string_view name);
    // The font called `name`, or the default one when it cannot be had; null when neither can.
    const Entry* FindOrDefault(std::string_view name);
    // Adds a font made elsewhere under `name` (tests, fonts of the system).
    void Add(std::string name, std::shared_ptr<Render::Font> font);
    // The entry whose bitmap font draws from `sheet`, or null.
    const Entry* FindBySheet(const void* sheet) const;

  private:
    std::optional<Entry> Load(const std::string& name);
    std::optional<Entry> LoadBitmapFont(const std::string& name, std::vector<uint8_t> table);
    std::optional<std::vector<uint8_t>> Bytes(const std::string& name);

    Source source_;
    std::string defaultName_ = DEFAULT_FONT;
    std::map<std::string, std::optional<Entry>, std::less<>> loaded_;
};

}  // namespace Platform::Display
