// Texts laid out on real fonts behind the interface's text hook: FreeType's own advances in layout units
// at any canvas scale, one quad per character, links found under a screen point, bitmap fonts by name,
// fonts that cannot be had or do not parse, and the glyph texture growing under texts already laid out.
#include <freetype/freetype.h>
#include <ft2build.h>

#include <cmath>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "platform/display/font_text_layout.h"
#include "platform/display/texture_cache.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace DisplayTest {
namespace {

// FreeType's unhinted advance of a character at a pixel size.
double FreeTypeAdvance(char32_t c, int pixelSize) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    FT_New_Face(library, RenderFixtures::DEJAVU.c_str(), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    FT_Load_Char(face, c, FT_LOAD_NO_HINTING);
    const double advance = static_cast<double>(face->glyph->advance.x) / 64.0;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return advance;
}

class FontTextLayoutTest : public DisplayFixture {
  protected:
    FontTextLayoutTest() : DisplayFixture(400, 300) { canvas = MakeCanvas("Screen")->GetGameObject(); }

    template <typename T = Text>
    T* MakeText(const std::string& text, int size, Vector2 extent = {380, 60}) {
        auto* t = Child(canvas, "Text" + std::to_string(++count), extent)->AddComponent<T>();
        t->SetText(text);
        t->SetFontSize(size);
        return t;
    }
    Display::FontTextLayout& Layout() { return display->TextLayout(); }

    GameObject* canvas = nullptr;
    int count = 0;
};

TEST_F(FontTextLayoutTest, WidthsAreFreeTypesAdvancesInLayoutUnitsAtEveryCanvasScale) {
    Text* digits = MakeText("0123456789", 20);
    Frame();
    // Tabular digits: ten advances of "0", no kerning.
    EXPECT_NEAR(digits->PreferredWidth(), 10 * FreeTypeAdvance(U'0', 20), 0.05);
    for (const float scale : {2.0f, 3.0f}) {
        canvas->GetComponent<Canvas>()->SetScaleFactor(scale);
        digits->SetText(std::string("0123456789 ") + std::to_string(static_cast<int>(scale)));
        digits->SetText("0123456789");
        Frame();
        const int pixels = static_cast<int>(20 * scale);
        EXPECT_NEAR(digits->PreferredWidth(), 10 * FreeTypeAdvance(U'0', pixels) / scale, 0.05) << scale;
    }
}

TEST_F(FontTextLayoutTest, EveryCharacterShownHasOneQuadAndASpaceAnEmptyOneWhereItStands) {
    Text* text = MakeText("a b", 20);
    text->GetRectTransform()->SetPivot({0, 1});
    Frame();
    const std::vector<UIVertex>& v = text->LastLayout().vertices;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(text->VisibleCharacterCount(), 3);
    EXPECT_NE(text->MainTexture(), nullptr);
    // The space: all four corners at the pen after "a", on the line's top.
    const float pen = static_cast<float>(FreeTypeAdvance(U'a', 20));
    for (int corner = 4; corner < 8; ++corner) {
        EXPECT_NEAR(v[static_cast<size_t>(corner)].position.x, pen, 0.51f);
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(corner)].position.x, v[4].position.x);
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(corner)].position.y, v[4].position.y);
    }
    // "b" starts after the space, bottom left, top left, top right, bottom right.
    EXPECT_GT(v[8].position.x, pen);
    EXPECT_LT(v[8].position.y, v[9].position.y);
    EXPECT_LT(v[9].position.x, v[10].position.x);
}

TEST_F(FontTextLayoutTest, TheLinkUnderAScreenPointIsFound) {
    auto* text = MakeText<RichText>("<a href=next>Next</a> page <link=\"\">none</link>", 24);
    text->GetRectTransform()->SetPivot({0, 1});
    text->GetRectTransform()->SetAnchoredPosition({-190, 30});
    Frame();
    // A link without an id is no link: its tags are shown as the text they are.
    ASSERT_EQ(text->Links().size(), 1u);
    EXPECT_EQ(text->GetLinkId(0), "next");
    EXPECT_EQ(text->GetLinkId(1), "");
    EXPECT_EQ(text->VisibleCharacterCount(),
              static_cast<int>(std::string("Next page <link=\"\">none</link>").size()));
    // The canvas's local origin is the screen's centre: "Next" starts 10 pixels from the left edge.
    const float top = 150 + 30;
    EXPECT_EQ(text->GetLinkIndexAt({15, top - 12}), 0);
    EXPECT_EQ(text->GetLinkIndexAt({10 + static_cast<float>(FreeTypeAdvance(U'N', 24)) + 30, top - 12}), 0);
    EXPECT_EQ(text->GetLinkIndexAt({120, top - 12}), -1);  // "page"
    EXPECT_EQ(text->GetLinkIndexAt({15, top + 5}), -1);    // above the line
}

TEST_F(FontTextLayoutTest, ABitmapFontIsFoundByNameAndDrawnFromItsSheet) {
    AddBitmapFont("Fonts/Boxes.json", 32);
    Text* text = MakeText("AB1", 16);
    text->SetFont("Fonts/Boxes.json");
    Frame();
    const FontInfo info = Layout().Font("Fonts/Boxes.json");
    EXPECT_TRUE(info.found);
    EXPECT_FALSE(info.dynamic);
    EXPECT_EQ(info.nativeSize, 32);
    ASSERT_NE(text->MainTexture(), nullptr);
    EXPECT_NE(Display::TextureCache::Bound(text->MainTexture().get()), nullptr);
    // Asked for at 16, the 32-pixel font is shown at half: its 16-pixel boxes take 8 units.
    const std::vector<UIVertex>& v = text->LastLayout().vertices;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_NEAR(v[2].position.x - v[0].position.x, 8, 1e-3);
    EXPECT_NEAR(v[1].position.y - v[0].position.y, 16, 1e-3);
    EXPECT_NEAR(text->PreferredWidth(), 3 * 19 * 0.5, 1e-3);
}

TEST_F(FontTextLayoutTest, AFontThatDoesNotParseIsRefusedOnceAndTheDefaultOneDraws) {
    files["Fonts/Broken.ttf"] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    Text* first = MakeText("Hello", 20);
    Text* second = MakeText("World", 20);
    first->SetFont("Fonts/Broken.ttf");
    second->SetFont("Fonts/Broken.ttf");
    Frame();
    EXPECT_EQ(log.Count(LogType::Error, "Font refused: Fonts/Broken.ttf: "), 1u);
    EXPECT_EQ(log.Count(LogType::Warning, "no font named 'Fonts/Broken.ttf'; the default font is used"), 2u);
    EXPECT_EQ(first->LastLayout().vertices.size(), 20u);
    EXPECT_NE(first->MainTexture(), nullptr);
    files.erase("Fonts/Missing.ttf");
    second->SetFont("Fonts/Missing.ttf");
    Frame();
    EXPECT_EQ(log.Count(LogType::Error, "Font 'Fonts/Missing.ttf': no such font asset"), 1u);
    EXPECT_EQ(second->LastLayout().vertices.size(), 20u);
}

TEST_F(FontTextLayoutTest, WithoutADefaultFontTextsAreDrawnAsBoxesWithOneLogLine) {
    files.erase(Display::FontLibrary::DEFAULT_FONT);
    Text* first = MakeText("Hello", 20);
    Text* second = MakeText("Hi", 20);
    Frame();
    EXPECT_EQ(log.Count(LogType::Error, "texts are drawn as boxes"), 1u);
    EXPECT_EQ(first->LastLayout().vertices.size(), 20u);
    EXPECT_EQ(second->LastLayout().vertices.size(), 8u);
    EXPECT_EQ(first->MainTexture(), nullptr);
}

// Texts laid out before the glyph texture grows are laid out again in the same frame: their UVs are
// those a fresh layout gives.
TEST_F(FontTextLayoutTest, TextsAreLaidOutAgainWhenTheGlyphTextureGrows) {
    const uint64_t generation = Layout().Atlas().Generation();
    std::vector<Text*> texts;
    const std::string glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int size = 60; size <= 120; size += 20) {
        texts.push_back(MakeText(glyphs, size, {0, 0}));
        texts.back()->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    }
    Frame();
    ASSERT_NE(Layout().Atlas().Generation(), generation);
    for (Text* text : texts) {
        TextLayoutResult fresh;
        Layout().Populate(text->GetText(),
                          text->GetGenerationSettings(text->GetRectTransform()->GetRect().Size()), fresh);
        ASSERT_EQ(fresh.vertices.size(), text->LastLayout().vertices.size());
        for (size_t i = 0; i < fresh.vertices.size(); ++i) {
            ASSERT_EQ(fresh.vertices[i].uv0, text->LastLayout().vertices[i].uv0)
                << text->FontSize() << " " << i;
        }
    }
}

}  // namespace
}  // namespace DisplayTest
