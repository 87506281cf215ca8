/*
 * Publishes a rich text's links as click events with two sets of listeners. OnEnable finds the
 * rich text that OnPointerClick later queries, so a click before enabling finds none and is
 * dropped. OnDestroy clears both listener lists.
 */
#include "widgets/text_effects/rich_hyper_link.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/pointer_event_data.h"

namespace UIPipeline {

const Platform::TypeInfo& DescribeType(std::type_identity<RichHyperLink::LinkEvent>) {
    static const Platform::TypeInfo type =
        Framework::DescribeListenerList<RichHyperLink::LinkEvent, const std::string&>(
            "UIPipeline.RichHyperLink.LinkEvent");
    return type;
}

const Platform::TypeInfo& RichHyperLink::StaticType() {
    using R = RichHyperLink;
    static const Platform::TypeInfo type = [] {
        Platform::TypeBuilder<R> builder("UIPipeline.RichHyperLink");
        builder.Base<Platform::MonoBehaviour>().Creatable().Property("onLinkClicked", [](const R& r) {
            // The getter receives a const component, but callers need a list they can add
            // listeners to.
            R& self = const_cast<R&>(r);
            // The pointer leads to the member yet shares ownership of the component, so a held
            // list keeps the component alive.
            return std::shared_ptr<LinkEvent>(self.shared_from_this(), &self.onLinkClicked);
        });
        Framework::Widgets::DescribeEvent(builder, "LinkClicked", &R::LinkClicked);
        Platform::TypeInfo built = builder.Build();
        Framework::Widgets::DeclareEventListeners<const std::string&>(built, {"LinkClicked"});
        return built;
    }();
    return type;
}

const Platform::TypeInfo& RichHyperLink::GetTypeInfo() const {
    return StaticType();
}

void RichHyperLink::OnEnable() {
    richText_.Reset(GetGameObject()->GetComponent<Platform::UI::RichText>());
    if (Platform::UI::RichText* text = richText_.Get(); text != nullptr && !text->RaycastTarget()) {
        text->SetRaycastTarget(true);
    }
}

void RichHyperLink::OnDestroy() {
    onLinkClicked.RemoveAllListeners();
    LinkClicked.RemoveAllListeners();
}

void RichHyperLink::OnPointerClick(Platform::UI::PointerEventData& data) {
    const Platform::UI::RichText* text = richText_.Get();
    if (text == nullptr) {
        return;
    }
    const int index = text->GetLinkIndexAt(data.position);
    // A negative index means no link was hit; the upper bound keeps the access below inside the
    // list.
    if (index < 0 || static_cast<size_t>(index) >= text->Links().size()) {
        return;
    }
    // Copied, because a listener may change the text and with it the links.
    const std::string id = text->Links()[static_cast<size_t>(index)].id;
    if (id.empty()) {
        return;
    }
    onLinkClicked.Invoke(id);
    LinkClicked.Invoke(id);
}

}  // namespace UIPipeline
