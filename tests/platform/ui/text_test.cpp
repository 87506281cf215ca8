// The text components through the monospace stand-in of the text layout: preferred sizes, wrapping,
// alignment, best fit, markup, a layout installed in its place, and texts that are not valid UTF-8.
#include <memory>
#include <string>

#include "platform/ui/monospace_text_layout.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/utf8.h"
#include "ui_fixture.h"

namespace UiTest {
namespace {

class TextTest : public UiFixture {
  protected:
    Text* Label(Vector2 size, const std::string& value) {
        GameObject* go = Child(MakeCanvas()->GetGameObject(), "Label", size);
        auto* text = go->AddComponent<Text>();
        text->SetFontSize(20);
        text->SetText(value);
        return text;
    }

    // The bottom-left corner of character `index`'s box.
    static Vector3 CharacterAt(const Text& text, size_t index) {
        return text.MeshVertices()[index * 4].position;
    }
};

TEST_F(TextTest, PreferredSizesComeFromTheLayout) {
    // Every character is 10 units wide at size 20, lines 20 apart.
    Text* text = Label({100, 100}, "hello world again");
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 170);
    // Wrapped at 100 units: "hello " / "world " / "again".
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 60);
    text->SetLineSpacing(1.5f);
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 90);
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 30);
    text->SetText("");
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 0);
}

TEST_F(TextTest, TextIsWrappedAlignedAndTruncatedInItsRectangle) {
    Text* text = Label({100, 50}, "hello world again");
    text->SetAlignment(TextAnchor::UpperLeft);
    Frame();
    // Two lines fit in 50 units; the third is cut. The first character's box sits in the top left corner.
    EXPECT_EQ(text->VisibleCharacterCount(), 12);
    EXPECT_EQ(text->MeshVertices().size(), 12u * 4);
    EXPECT_EQ(CharacterAt(*text, 0), (Vector3{-50, 5, 0}));
    EXPECT_EQ(CharacterAt(*text, 6), (Vector3{-50, -15, 0}));
    text->SetAlignment(TextAnchor::LowerRight);
    Frame();
    // "world " is 60 wide: right-aligned it starts at 50 - 60.
    EXPECT_EQ(CharacterAt(*text, 6), (Vector3{-10, -25, 0}));
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    Frame();
    EXPECT_EQ(text->VisibleCharacterCount(), 17);
}

TEST_F(TextTest, BestFitChoosesTheLargestSizeThatFits) {
    Text* text = Label({100, 20}, "abcdefghij");
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(4);
    text->SetResizeTextMaxSize(40);
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    Frame();
    // Ten characters of half their size in 100 units: size 20.
    EXPECT_EQ(text->LastLayout().fontSizeUsed, 20);
    // A minimum above the maximum and a minimum of 0 are taken as sane limits, never looped on.
    text->SetResizeTextMinSize(50);
    text->SetResizeTextMaxSize(30);
    Frame();
    EXPECT_EQ(text->LastLayout().fontSizeUsed, 50);
    text->SetResizeTextMinSize(0);
    text->SetResizeTextMaxSize(0);
    Frame();
    EXPECT_EQ(text->LastLayout().fontSizeUsed, 1);
}

TEST_F(TextTest, MarkupIsTakenOutAndItsColoursApplied) {
    GameObject* go = Child(MakeCanvas()->GetGameObject(), "Rich", {400, 40});
    auto* rich = go->AddComponent<RichText>();
    rich->SetText("<b>a</b><color=#ff0000>b</color><size=40>c</size><bogus>");
    Frame();
    EXPECT_EQ(rich->VisibleCharacterCount(), 1 + 1 + 1 + 7);
    EXPECT_EQ(rich->MeshVertices()[4].color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(rich->MeshVertices()[0].color, (Color32{255, 255, 255, 255}));
    rich->SetSupportRichText(false);
    Frame();
    EXPECT_EQ(rich->VisibleCharacterCount(), static_cast<int>(rich->GetText().size()));
}

TEST_F(TextTest, InvalidUtf8IsRepairedWithALogLineNamingTheObject) {
    Text* text = Label({400, 40}, "ok\xff\xfe!");
    EXPECT_EQ(text->GetText(), "ok\xEF\xBF\xBD\xEF\xBF\xBD!");
    EXPECT_EQ(log.Count(LogType::Warning, "Text 'Canvas/Label': the text is not valid UTF-8"), 1u);
    const std::string truncated = "\xE4\xBD";  // the first two bytes of a three-byte character
    EXPECT_FALSE(Utf8::IsValid(truncated));
    EXPECT_FALSE(Utf8::IsValid("\xC0\xAF"));                 // an overlong "/"
    EXPECT_FALSE(Utf8::IsValid("\xED\xA0\x80"));             // a surrogate
    EXPECT_TRUE(Utf8::IsValid("\xE7\xAD\xBE\xE5\x88\xB0"));  // 签到
    EXPECT_EQ(Utf8::CodePointCount("\xE7\xAD\xBE\xE5\x88\xB0"), 2u);
    Frame();
    EXPECT_EQ(text->VisibleCharacterCount(), 5);
}

TEST_F(TextTest, AHugeTextIsLaidOutOnlyAsFarAsOneElementCouldShow) {
    Text* text = Label({100, 40}, std::string(1 << 20, 'w'));
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    Frame();
    EXPECT_EQ(text->VisibleCharacterCount(), static_cast<int>(TextGraphic::MAX_CHARACTERS));
    EXPECT_EQ(log.Count(LogType::Warning, "Text 'Canvas/Label': only the first 16000 characters"), 1u);
    EXPECT_EQ(Utf8::Prefix("\xE7\xAD\xBE\xE5\x88\xB0", 1), "\xE7\xAD\xBE");
}

// A layout installed by the platform replaces the stand-in for every text.
class FixedLayout final : public ITextLayout {
  public:
    FontInfo Font(std::string_view name) override { return {name == "Known", true, 0}; }
    void Populate(std::string_view, const TextGenerationSettings& settings, TextLayoutResult& out) override {
        out.Clear();
        lastFont = settings.font;
        lastSize = settings.fontSize;
        UIVertex v;
        for (int i = 0; i < 4; ++i) {
            out.vertices.push_back(v);
        }
        out.characterCountVisible = 1;
    }
    float PreferredWidth(std::string_view, const TextGenerationSettings&) override { return 123; }
    float PreferredHeight(std::string_view, const TextGenerationSettings&) override { return 45; }
    std::string lastFont;
    int lastSize = 0;
};

TEST_F(TextTest, AnInstalledLayoutServesEveryTextAndUnknownFontsAreLogged) {
    auto layout = std::make_shared<FixedLayout>();
    TextLayout::Install(layout);
    Text* text = Label({100, 40}, "anything");
    text->SetFont("Missing");
    Frame();
    EXPECT_EQ(layout->lastFont, "Missing");
    EXPECT_EQ(layout->lastSize, 20);
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 123);
    EXPECT_EQ(text->MeshVertices().size(), 4u);
    EXPECT_EQ(log.Count(LogType::Warning, "Text 'Canvas/Label': no font named 'Missing'"), 1u);
    text->SetText("again");
    Frame();
    EXPECT_EQ(log.Count(LogType::Warning, "no font named"), 1u);
    TextLayout::Install(nullptr);
    EXPECT_NE(dynamic_cast<MonospaceTextLayout*>(&TextLayout::Current()), nullptr);
}

}  // namespace
}  // namespace UiTest
