// Links of a rich text as click events: a click on a link raises onLinkClicked and then LinkClicked with
// its id; a click beside the links, or without a rich text, raises nothing; enabling makes the text a
// pointer target.
#include <string>
#include <vector>

#include "platform/display/display_fixture.h"
#include "platform/ui/rich_text.h"
#include "widgets/text_effects/rich_hyper_link.h"
#include "widgets/widget_types.h"

namespace WidgetsTest {
namespace {

using namespace Platform;
using namespace Platform::UI;
using UIPipeline::RichHyperLink;

class RichHyperLinkTest : public DisplayTest::DisplayFixture {
  protected:
    RichHyperLinkTest() : DisplayFixture(400, 300) {
        Framework::Widgets::RegisterWidgetTypes();
        GameObject* go = Child(MakeCanvas()->GetGameObject(), "Terms", {380, 40});
        text = go->AddComponent<RichText>();
        text->SetText("Read <a href=terms>the terms</a> and <link=privacy>privacy</link> now");
        text->SetFontSize(20);
        text->SetRaycastTarget(false);
        text->GetRectTransform()->SetPivot({0, 1});
        text->GetRectTransform()->SetAnchoredPosition({-190, 20});
        link = go->AddComponent<RichHyperLink>();
        link->onLinkClicked.Add([this](const std::string& id) { heard.push_back("onLinkClicked " + id); });
        link->LinkClicked.Add([this](const std::string& id) { heard.push_back("LinkClicked " + id); });
        Frame();
    }
    // The centre of link `index`'s first box, on the screen.
    Vector2 LinkPoint(int index) const {
        const Rect box = text->Links()[static_cast<size_t>(index)].boxes.at(0);
        const Vector3 world = text->GetRectTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
        return {world.x, world.y};
    }
    void Click(Vector2 at) {
        InputSource::PointerDown(at);
        InputSource::PointerUp(at);
        Frame();
    }

    RichText* text = nullptr;
    RichHyperLink* link = nullptr;
    std::vector<std::string> heard;
};

TEST_F(RichHyperLinkTest, AClickOnALinkRaisesBothEventsWithItsIdInOrder) {
    EXPECT_TRUE(text->RaycastTarget());
    ASSERT_EQ(text->Links().size(), 2u);
    Click(LinkPoint(1));
    Click(LinkPoint(0));
    EXPECT_EQ(heard, (std::vector<std::string>{"onLinkClicked privacy", "LinkClicked privacy",
                                               "onLinkClicked terms", "LinkClicked terms"}));
}

TEST_F(RichHyperLinkTest, AClickBesideTheLinksOrWithoutARichTextRaisesNothing) {
    const Vector3 read = text->GetRectTransform()->TransformPoint({10, -10, 0});
    Click({read.x, read.y});
    EXPECT_TRUE(heard.empty());
    // Without a rich text (taken away after it was found) nothing happens either.
    PointerEventData data;
    data.position = LinkPoint(0);
    Object::DestroyImmediate(text);
    link->OnPointerClick(data);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace WidgetsTest
