// The text-style table and its application to rich texts: reading configurations (good, partly bad,
// malformed), the grey-id rule, colour with the text's own alpha, the gradient, the shared effect materials
// and their cache key, re-application when a text is enabled or a new table arrives, and the warnings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/rich_text.h"
#include "platform/ui/text_effect_copies.h"
#include "platform/ui/text_style_runtime.h"
#include "platform/ui/ui_fixture.h"

namespace TextStyleRuntimeTest {
namespace {

using namespace Platform;
using namespace Platform::UI;
using testing::ElementsAre;
using testing::StartsWith;

// Checks text styles along their whole path, from JSON text to the glyph copies that get drawn.
// Parsed turns JSON into a config, LoadStyles installs it as the table, and SetTextId then puts a
// style's colour, gradient and material on a RichText. The table is static state shared by all
// tests, so the fixture resets it before and after each one. Tests that need no table or canvas
// use plain TEST and call the parser, the id rule or the copy builder directly. Several expected
// counts rest on the entries of kStyles, so adding an entry there changes them.
constexpr const char* kStyles = R"({"styles": [
    {"textId": 1000, "desc": "grey", "color": [0.5, 0.5, 0.5, 1]},
    {"textId": 1001, "desc": "gold", "color": [1, 0.8, 0.2, 1], "useGradient": true,
     "gradientTop": [1, 1, 0.6, 1], "gradientBottom": "#CC6600",
     "outline": {"px": 2, "width": 0.4, "dilate": 0.1, "color": [0.2, 0.1, 0, 1]}},
    {"textId": 1002, "desc": "shadow", "color": {"r": 1, "g": 1, "b": 1, "a": 1},
     "underlay": {"color": [0, 0, 0, 0.5], "offsetX": 0.5, "offsetY": -0.5, "softness": 0, "dilate": 0}},
    {"textId": 1003, "desc": "hairline", "color": [1, 1, 1, 1],
     "outline": {"px": 0, "width": 0.004, "dilate": 0, "color": [0, 0, 0, 1]},
     "underlay": {"color": [0, 0, 0, 1], "offsetX": 0, "offsetY": 0, "softness": 0, "dilate": 0}},
    {"textId": 1004, "desc": "first", "color": [1, 0, 0, 1]},
    {"textId": 1004, "desc": "second", "color": [0, 0, 1, 1]},
    {"textId": 0, "desc": "ignored"},
    null]})";

// For input that must be good: a refusal or a single reported problem fails the calling test. The
// streamed problems.front() is evaluated only when the check fails, so it is not reached on an
// empty list. After a refusal the empty config lets the caller run on instead of reading an empty
// optional.
TextStyleConfig Parsed(const char* text) {
    std::string error;
    std::vector<std::string> problems;
    std::optional<TextStyleConfig> config = TextStyleConfig::Parse(text, "styles.asset", &error, &problems);
    EXPECT_TRUE(config.has_value()) << error;
    EXPECT_TRUE(problems.empty()) << problems.front();
    return config.value_or(TextStyleConfig{});
}

class TextStyleRuntimeTest : public UiTest::UiFixture {
  protected:
    TextStyleRuntimeTest() {
        TextStyleRuntime::ResetForTests();
        canvas = MakeCanvas();
    }
    ~TextStyleRuntimeTest() override { TextStyleRuntime::ResetForTests(); }

    RichText* MakeText(const std::string& name = "Label") {
        return Child(canvas->GetGameObject(), name, {200, 40})->AddComponent<RichText>();
    }
    void LoadStyles() { TextStyleRuntime::SetTextStyleConfig(Parsed(kStyles)); }

    Canvas* canvas = nullptr;
};

TEST(TextStyleConfigParse, ReadsEveryFieldAndSkipsNullEntries) {
    const TextStyleConfig config = Parsed(kStyles);
    // Eight entries minus the null make seven. The parser keeps id 0 and both entries for 1004;
    // the table drops those later.
    ASSERT_EQ(config.styles.size(), 7u);
    const TextStyle& gold = config.styles[1];
    EXPECT_EQ(gold.textId, 1001);
    EXPECT_EQ(gold.desc, "gold");
    EXPECT_TRUE(gold.useGradient);
    // The hex form is read per byte over 255: CC is 204 / 255 = 0.8 and 66 is 102 / 255 = 0.4,
    // with alpha 1 when no fourth byte is given.
    EXPECT_EQ(gold.gradientBottom, (Color{0.8f, 0.4f, 0, 1}));
    ASSERT_TRUE(gold.outline.has_value());
    EXPECT_FLOAT_EQ(gold.outline->width, 0.4f);
    EXPECT_FALSE(gold.underlay.has_value());
    ASSERT_TRUE(config.styles[2].underlay.has_value());
    EXPECT_FLOAT_EQ(config.styles[2].underlay->offsetY, -0.5f);
}

// Two levels of failure are told apart. A broken document yields no config and fills the error; a
// bad entry is dropped whole, adds one problem and leaves its neighbours alone. One bad field is
// enough to lose the entry, so the colour [1, 2] costs style 3 as well. The index in a problem is
// the place in the source array, not among the survivors.
TEST(TextStyleConfigParse, RefusesWhatIsNoConfigurationAndSkipsBadEntriesOneByOne) {
    struct Case {
        const char* text;
        bool refused;
        std::vector<std::string> problems;
        // How many entries survive, not how many were written: [7, "x", {"textId": 5}] leaves 1.
        size_t styles;
    };
    const std::vector<Case> cases = {
        {"", true, {}, 0},
        {"{\"styles\": [", true, {}, 0},
        {"[1, 2]", true, {}, 0},
        {"{\"styles\": 3}", true, {}, 0},
        {"{\"styles\": []}", false, {}, 0},
        {R"({"styles": [7, "x", {"textId": 5}]})",
         false,
         {"styles[0]: expected a style object", "styles[1]: expected a style object"},
         1},
        {R"({"styles": [{"textId": 1.5}, {"textId": 99999999999}, {"textId": 2, "useGradient": 1}]})",
         false,
         {"styles[0].textId: expected a whole number", "styles[1].textId: expected a whole number",
          "styles[2].useGradient: expected true or false"},
         0},
        {R"({"styles": [{"textId": 3, "color": [1, 2]}, {"textId": 4, "color": "#12345"},
                        {"textId": 5, "underlay": {"offsetX": "far"}}, {"textId": 6, "outline": []}]})",
         false,
         {"styles[0].color: expected a colour", "styles[1].color: expected a colour",
          "styles[2].underlay.offsetX: expected a number", "styles[3].outline: expected an object or null"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        std::vector<std::string> problems;
        const std::optional<TextStyleConfig> config =
            TextStyleConfig::Parse(c.text, "bad.asset", &error, &problems);
        EXPECT_EQ(!config.has_value(), c.refused);
        if (!config) {
            EXPECT_THAT(error, StartsWith("bad.asset is not"));
            // A refused case has no config, so the checks below would read an empty optional.
            continue;
        }
        // Must be an ASSERT: the loop indexes c.problems by the size of problems, which would run
        // out of range if the parser reported more than expected.
        ASSERT_EQ(problems.size(), c.problems.size());
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_THAT(problems[i], StartsWith(c.problems[i]));
        }
        EXPECT_EQ(config->styles.size(), c.styles);
    }
}

// The last three digits are cut towards zero, as integer division does: 12345 gives 12000, 999
// gives 0, and -1234 gives -1000 where rounding down would give -2000.
TEST(TextStyleRuntimeIds, GreyIdIsTheBlocksFirstIdAndTheKeyKeepsTheWholeId) {
    for (const auto& [id, gray] : std::vector<std::pair<int, int>>{
             {1234, 1000}, {999, 0}, {2500, 2000}, {12345, 12000}, {1000, 1000}, {0, 0}, {-1234, -1000}}) {
        EXPECT_EQ(TextStyleRuntime::GrayTextIdOf(id), gray) << id;
    }
}

TEST_F(TextStyleRuntimeTest, TheTableKeepsPositiveIdsAndTheLaterOfTwoEqualIds) {
    LoadStyles();
    // Of the seven parsed styles, id 0 is left out and the two 1004 entries share one place, which
    // leaves 1000 to 1004.
    EXPECT_EQ(TextStyleRuntime::StyleCount(), 5u);
    EXPECT_EQ(TextStyleRuntime::TryGetStyle(0), nullptr);
    EXPECT_EQ(TextStyleRuntime::TryGetStyle(-5), nullptr);
    EXPECT_EQ(TextStyleRuntime::TryGetStyle(77), nullptr);
    ASSERT_NE(TextStyleRuntime::TryGetStyle(1004), nullptr);
    EXPECT_EQ(TextStyleRuntime::TryGetStyle(1004)->desc, "second");
    TextStyleRuntime::SetTextStyleConfig(nullptr);
    EXPECT_EQ(TextStyleRuntime::StyleCount(), 0u);
}

TEST_F(TextStyleRuntimeTest, AStyleSetsColourKeepingAFadedAlphaAndTheGradient) {
    LoadStyles();
    RichText* text = MakeText();
    // Half alpha stands for a text that is being faded: the style replaces red, green and blue,
    // but 0.5 is too far from its own alpha of 1 to be overwritten.
    text->SetColor({1, 1, 1, 0.5f});
    text->SetTextId(1001);
    EXPECT_EQ(text->GetColor(), (Color{1, 0.8f, 0.2f, 0.5f}));
    EXPECT_TRUE(text->EnableVertexGradient());
    EXPECT_EQ(text->ColorGradient().topLeft, (Color{1, 1, 0.6f, 1}));
    EXPECT_EQ(text->ColorGradient().topRight, (Color{1, 1, 0.6f, 1}));
    EXPECT_EQ(text->ColorGradient().bottomRight, (Color{0.8f, 0.4f, 0, 1}));
    // An alpha within 0.001 of the style's is the style's.
    text->SetColor({1, 1, 1, 0.9995f});
    // Here the alpha is 0.0005 away, inside the tolerance, so it becomes exactly 1. Style 1002 has
    // no gradient, so applying it must also switch off the one left by 1001.
    text->SetTextId(1002);
    EXPECT_EQ(text->GetColor().a, 1.0f);
    EXPECT_FALSE(text->EnableVertexGradient());
}

TEST_F(TextStyleRuntimeTest, EffectsShareOneMaterialPerStyleAndFontAndGoAwayWithoutThem) {
    LoadStyles();
    RichText* a = MakeText("A");
    RichText* b = MakeText("B");
    a->SetTextId(1001);
    b->SetTextId(1001);
    Material* shared = a->GetMaterial();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(b->GetMaterial(), shared);
    Material* font = TextStyleRuntime::FontMaterial(a->Font());
    // The effects need a material of their own; written into the font's material they would show
    // on every text that uses it.
    EXPECT_NE(shared, font);
    EXPECT_FLOAT_EQ(shared->GetFloat(TextEffectCopies::OutlineWidth), 0.4f);
    EXPECT_FLOAT_EQ(shared->GetFloat(TextEffectCopies::FaceDilate), 0.1f);
    EXPECT_EQ(shared->GetColor(TextEffectCopies::OutlineColor), (Color{0.2f, 0.1f, 0, 1}));
    EXPECT_FALSE(shared->HasProperty(TextEffectCopies::UnderlayColor));
    // The id fills the upper 32 bits and the font material's instance id the lower 32. The id is
    // widened before the shift, since shifting a 32-bit int by 32 is undefined, and the uint32_t
    // cast keeps a negative instance id from spilling into the upper half.
    EXPECT_EQ(TextStyleRuntime::MaterialKey(1001, *font),
              (uint64_t{1001} << 32) | static_cast<uint32_t>(font->InstanceId()));

    b->SetTextId(1002);
    EXPECT_NE(b->GetMaterial(), shared);
    EXPECT_FLOAT_EQ(b->GetMaterial()->GetFloat(TextEffectCopies::UnderlayOffsetX), 0.5f);
    EXPECT_FALSE(b->GetMaterial()->HasProperty(TextEffectCopies::OutlineWidth));

    // Without effects the font's own material comes back; hairline outlines and still shadows are none.
    a->SetTextId(1003);
    EXPECT_EQ(a->GetMaterial(), font);
    b->SetTextId(1004);
    EXPECT_EQ(b->GetMaterial(), font);

    // A new table forgets the materials made so far.
    LoadStyles();
    // Text a was on 1003, so this is a real change of id and asks for the 1001 material anew. The
    // old one is compared by address and not read.
    a->SetTextId(1001);
    EXPECT_NE(a->GetMaterial(), shared);
}

TEST_F(TextStyleRuntimeTest, AnUnknownIdWarnsAndTheSameIdIsNotAppliedTwice) {
    RichText* text = MakeText();
    text->SetColor({0, 1, 0, 1});
    text->SetTextId(1001);  // before any table
    LoadStyles();           // applies it now: the text is active
    text->SetTextId(4242);
    // ElementsAre fixes the number and order of warnings, so it also shows that loading the table
    // added none for the id that was waiting. The last number in each line is the table size at
    // that moment: 0, then 5.
    EXPECT_THAT(log.Messages(LogType::Warning),
                ElementsAre("[TextStyleRuntime] 未登记 textId=1001 已装载档位数=0",
                            "[TextStyleRuntime] 未登记 textId=4242 已装载档位数=5"));
    EXPECT_EQ(log.Count(LogType::Error), 0u);

    text->SetTextId(1002);
    // Green serves as a marker: applying 1002 again would turn it back to white.
    text->SetColor({0, 1, 0, 1});
    text->SetTextId(1002);
    EXPECT_EQ(text->GetColor(), (Color{0, 1, 0, 1})) << "the same id was applied again";
}

TEST_F(TextStyleRuntimeTest, StylesReachTextsWhenTheTableArrivesAndEachTimeTheyAreEnabled) {
    RichText* shown = MakeText("Shown");
    RichText* hidden = MakeText("Hidden");
    shown->SetTextId(1004);
    hidden->SetTextId(1004);
    // Switched off only after its id was set, so the text holds an id whose style it has not yet
    // received.
    hidden->GetGameObject()->SetActive(false);
    // Both SetTextId calls above warned about the empty table. Clearing here lets the last check
    // cover just the load and the enabling.
    log.Clear();
    LoadStyles();
    EXPECT_EQ(shown->GetColor(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(hidden->GetColor(), Color::White()) << "an inactive text was styled";
    hidden->GetGameObject()->SetActive(true);
    EXPECT_EQ(hidden->GetColor(), (Color{0, 0, 1, 1}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TextStyleRuntimeTest, TheGradientShadesEachCharacterFromTopToBottom) {
    RichText* text = MakeText();
    text->SetText("AB");
    // The corners are given top pair first, then bottom pair. Left and right match, so a vertex's
    // height alone decides its colour.
    text->SetColorGradient({{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}});
    text->SetEnableVertexGradient(true);
    text->Rebuild();
    const std::vector<UIVertex>& vertices = text->MeshVertices();
    ASSERT_EQ(vertices.size(), 8u);
    for (size_t q = 0; q < 8; q += 4) {
        // The mean height of the quad's four corners splits top from bottom without relying on the
        // order in which the mesh lists them.
        float mid = 0;
        for (size_t k = q; k < q + 4; ++k) {
            mid += vertices[k].position.y / 4;
        }
        for (size_t k = q; k < q + 4; ++k) {
            const Color32 expected =
                vertices[k].position.y > mid ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255};
            EXPECT_EQ(vertices[k].color, expected) << k;
        }
    }
}

TEST(TextEffectCopiesTest, DrawsShadowThenOutlineThenTheFaceLastWithinTheLimits) {
    Material material(nullptr);
    std::vector<GlyphCopy> copies;
    TextEffectCopies::Build(material, 40, copies);
    // With no effect properties set there is a single copy, the face, which keeps the text's own
    // colours.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_FALSE(copies[0].recolour);

    material.SetFloat(TextEffectCopies::OutlineWidth, 0.5f);  // 2 pixels at 40
    material.SetColor(TextEffectCopies::OutlineColor, Color::Black());
    material.SetColor(TextEffectCopies::UnderlayColor, {0, 0, 0, 0.5f});
    material.SetFloat(TextEffectCopies::UnderlayOffsetX, 1);  // 4 pixels
    material.SetFloat(TextEffectCopies::UnderlayOffsetY, -1);
    // The same vector is passed again, so Build has to replace its contents: a leftover face at
    // the front would fail the check on the first copy's alpha.
    TextEffectCopies::Build(material, 40, copies);
    ASSERT_GT(copies.size(), 3u);
    // Later copies cover earlier ones, so the face has to be last and unshifted.
    EXPECT_FALSE(copies.back().recolour);
    EXPECT_FLOAT_EQ(copies.back().dx, 0);
    EXPECT_EQ(copies.front().color.a, 0.5f) << "the shadow comes first";
    float reach = 0;
    for (const GlyphCopy& c : copies) {
        // Full alpha picks out the outline, since shadow copies carry 0.5. Without this filter the
        // shadow's shift of 4 pixels on each axis, about 5.7 in length, would hide the outline's
        // reach of 2.
        if (c.recolour && c.color.a == 1) {
            reach = std::max(reach, std::hypot(c.dx, c.dy));
        }
    }
    EXPECT_NEAR(reach, 2, 1e-4);

    // Hostile numbers stay within the limits: a shadow's offset and radius each within MAX_RADIUS.
    material.SetFloat(TextEffectCopies::OutlineWidth, 1e30f);
    // Comparisons with NaN are false, so a plain clamp can let it through; the finite check below
    // would catch it in the offsets.
    material.SetFloat(TextEffectCopies::UnderlaySoftness, std::numeric_limits<float>::quiet_NaN());
    TextEffectCopies::Build(material, 1e9f, copies);
    EXPECT_LE(copies.size(), TextEffectCopies::MAX_COPIES);
    for (const GlyphCopy& c : copies) {
        EXPECT_TRUE(std::isfinite(c.dx) && std::isfinite(c.dy));
        // Offset and radius can add up to twice MAX_RADIUS, so a factor of 3 leaves some room.
        EXPECT_LE(std::hypot(c.dx, c.dy), 3 * TextEffectCopies::MAX_RADIUS);
    }
}

}  // namespace
}  // namespace TextStyleRuntimeTest
