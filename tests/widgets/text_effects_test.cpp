// Text fitting: best fit for bitmap fonts by binary search (with the limits mended: a minimum above the
// maximum, a minimum of 0, a font of no size), best fit for dynamic fonts, the width adjustment that
// scales a text down and back, and the spacing that moves each character right by its index.
#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "platform/display/display_fixture.h"
#include "platform/ui/text.h"
#include "widgets/text_effects/best_fit_text.h"
#include "widgets/text_effects/text_spacing.h"
#include "widgets/text_effects/ui_text_adjust_size.h"
#include "widgets/widget_types.h"

namespace WidgetsTest {
namespace {

using namespace Platform;
using namespace Platform::UI;
using Zub::UI::BestFitText;
using Zub::UI::TextSpacing;
using Zub::UI::UITextAdjustSize;

class BestFitTextTest : public DisplayTest::DisplayFixture {
  protected:
    BestFitTextTest() : DisplayFixture(400, 300) {
        Framework::Widgets::RegisterWidgetTypes();
        AddBitmapFont("Fonts/Boxes.json", 32);
        canvas = MakeCanvas()->GetGameObject();
    }
    BestFitText* Make(const std::string& text, Vector2 size, int low, int high, const std::string& font) {
        auto* fit = Child(canvas, "Fit" + std::to_string(++count), size)->AddComponent<BestFitText>();
        fit->SetFont(font);
        fit->SetText(text);
        fit->SetFontSize(20);
        fit->SetResizeTextForBestFit(true);
        fit->SetResizeTextMinSize(low);
        fit->SetResizeTextMaxSize(high);
        return fit;
    }
    // The height of the first glyph's box, in layout units.
    static float GlyphHeight(const BestFitText* text) {
        const std::vector<UIVertex>& v = text->LastLayout().vertices;
        return v.size() >= 4 ? v[1].position.y - v[0].position.y : 0;
    }
    GameObject* canvas = nullptr;
    int count = 0;
};

// The 32-pixel font's lines are 40 pixels apart: at size s a line takes 1.25 s, so 30 units fit 24.
TEST_F(BestFitTextTest, ABitmapFontTakesTheLargestSizeThatFitsScaledFromItsOwn) {
    struct Case {
        const char* what;
        int low, high, size;
    };
    const Case cases[] = {
        {"fits up to 24", 10, 40, 24},
        {"a minimum of 0 counts as 1", 0, 40, 24},
        {"the maximum fits", 10, 20, 20},
        {"nothing fits: the minimum shows", 26, 40, 26},
        {"a minimum above the maximum ends at the minimum", 50, 40, 50},
    };
    for (const Case& c : cases) {
        BestFitText* text = Make("ABCD", {200, 30}, c.low, c.high, "Fonts/Boxes.json");
        Frame();
        EXPECT_EQ(text->FittedSize(), c.size) << c.what;
        EXPECT_FLOAT_EQ(text->FittedScale(), 32.0f / static_cast<float>(c.size)) << c.what;
        EXPECT_NEAR(GlyphHeight(text), c.size, 1e-3) << c.what;
    }
}

TEST_F(BestFitTextTest, ADynamicFontTakesTheLargestSizeThatShowsEveryCharacter) {
    BestFitText* text = Make("Hello there world", {120, 40}, 8, 40, "");
    Frame();
    const int size = text->FittedSize();
    EXPECT_EQ(text->VisibleCharacterCount(), 17);
    ASSERT_LT(size, 40);
    ASSERT_GE(size, 8);
    TextGenerationSettings larger = text->GetGenerationSettings({120, 40});
    larger.resizeTextForBestFit = false;
    larger.fontSize = size + 1;
    TextLayoutResult result;
    TextLayout::Current().Populate("Hello there world", larger, result);
    EXPECT_LT(result.characterCountVisible, 17);
}

// A layout that reports a bitmap font of no size, which no real font is: best fit would divide by it.
class NoSizeLayout final : public ITextLayout {
  public:
    FontInfo Font(std::string_view) override { return {true, false, 0}; }
    void Populate(std::string_view, const TextGenerationSettings& settings, TextLayoutResult& out) override {
        seen.push_back(settings);
        out.Clear();
    }
    float PreferredWidth(std::string_view, const TextGenerationSettings&) override { return 0; }
    float PreferredHeight(std::string_view, const TextGenerationSettings&) override { return 0; }
    std::vector<TextGenerationSettings> seen;
};

TEST_F(BestFitTextTest, ABitmapFontOfNoSizeIsLaidOutWithoutBestFit) {
    auto layout = std::make_shared<NoSizeLayout>();
    TextLayout::Install(layout);
    Make("ABCD", {200, 30}, 10, 40, "Fonts/Boxes.json");
    Frame();
    ASSERT_EQ(layout->seen.size(), 1u);
    EXPECT_FALSE(layout->seen[0].resizeTextForBestFit);
    EXPECT_EQ(layout->seen[0].fontSize, 20);
    TextLayout::Install(nullptr);
}

// A layout that knows no font at all, not even a default.
class NoFontLayout final : public ITextLayout {
  public:
    FontInfo Font(std::string_view) override { return {false, true, 0}; }
    void Populate(std::string_view, const TextGenerationSettings&, TextLayoutResult& out) override {
        ++populated;
        out.Clear();
    }
    float PreferredWidth(std::string_view, const TextGenerationSettings&) override { return 0; }
    float PreferredHeight(std::string_view, const TextGenerationSettings&) override { return 0; }
    int populated = 0;
};

TEST_F(BestFitTextTest, WithoutAnyFontNothingIsLaidOutFrameAfterFrameAlsoWhenEnabledAgain) {
    auto layout = std::make_shared<NoFontLayout>();
    TextLayout::Install(layout);
    BestFitText* text = Make("ABCD", {200, 30}, 10, 40, "Fonts/Nothing.json");
    Frame();
    text->SetEnabled(false);
    Frame();
    text->SetEnabled(true);
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(layout->populated, 0);
    EXPECT_TRUE(text->MeshVertices().empty());
    TextLayout::Install(nullptr);
}

class TextWidthTest : public UiTest::UiFixture {
  protected:
    TextWidthTest() { Framework::Widgets::RegisterWidgetTypes(); }
};

// The stand-in layout's characters are half the size wide: ten at 50 are 250 units.
TEST_F(TextWidthTest, AWideTextIsScaledDownToTheMaximumAndBackWhenItFits) {
    GameObject* go = Child(MakeCanvas()->GetGameObject(), "Label", {400, 60});
    go->GetTransform()->SetLocalScale({2, 2, 2});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(50);
    text->SetText("ABCDEFGHIJ");
    auto* adjust = go->AddComponent<UITextAdjustSize>();
    adjust->maxWidth = 200;
    Frame();
    EXPECT_FLOAT_EQ(adjust->_ratio, 0.8f);
    EXPECT_EQ(go->GetTransform()->LocalScale(), (Vector3{1.6f, 1.6f, 1}));
    // A change of less than a unit is left alone, even when it would fit now.
    adjust->maxWidth = 260;
    adjust->m_width = 249.5f;
    Frame();
    EXPECT_EQ(go->GetTransform()->LocalScale(), (Vector3{1.6f, 1.6f, 1}));
    text->SetText("ABCDEF");
    Frame();
    EXPECT_EQ(go->GetTransform()->LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_FLOAT_EQ(adjust->m_width, 150);
    adjust->Reset();
    EXPECT_FLOAT_EQ(adjust->maxWidth, 400);
}

TEST_F(TextWidthTest, WithoutATextItSwitchesItselfOffWithItsPath) {
    GameObject* go = Child(MakeCanvas("Root")->GetGameObject(), "Label", {400, 60});
    auto* adjust = go->AddComponent<UITextAdjustSize>();
    EXPECT_FALSE(adjust->Enabled());
    EXPECT_EQ(log.Count(LogType::Exception, "m_text is null! Path : Root/Label"), 1u);
    Frame();
    Frame();
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
}

class TextSpacingTest : public UiTest::UiFixture {
  protected:
    TextSpacingTest() { Framework::Widgets::RegisterWidgetTypes(); }
    // The x of each vertex of the text's mesh.
    static std::vector<float> Xs(const Graphic* graphic) {
        std::vector<float> xs;
        for (const UIVertex& v : graphic->MeshVertices()) {
            xs.push_back(v.position.x);
        }
        return xs;
    }
};

TEST_F(TextSpacingTest, EachCharacterMovesRightByItsIndexTimesTheSpacing) {
    GameObject* go = Child(MakeCanvas()->GetGameObject(), "Label", {200, 40});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(10);
    text->SetText("abc");
    Frame();
    const std::vector<float> plain = Xs(text);
    const std::vector<UIVertex> before = text->MeshVertices();
    auto* spacing = go->AddComponent<TextSpacing>();
    spacing->SetSpacing(2);
    Frame();
    const std::vector<float> spaced = Xs(text);
    ASSERT_EQ(spaced.size(), 12u);
    for (size_t i = 0; i < spaced.size(); ++i) {
        EXPECT_FLOAT_EQ(spaced[i], plain[i] + 2.0f * static_cast<float>(i / 4)) << i;
        EXPECT_FLOAT_EQ(text->MeshVertices()[i].position.y, before[i].position.y) << i;
    }
    spacing->SetEnabled(false);
    Frame();
    EXPECT_EQ(Xs(text), plain);
    spacing->SetEnabled(true);
    text->SetText("a");
    Frame();
    const std::vector<float> one = Xs(text);
    EXPECT_FLOAT_EQ(one[0], plain[0]);
}

}  // namespace
}  // namespace WidgetsTest
