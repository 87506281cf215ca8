// Turns the links of the rich text on the same object into click events that carry the link's id: a click
// on a link raises onLinkClicked (the listeners the layout or scripts added) and then LinkClicked. A click
// beside every link, on a link without an id, or without a rich text does nothing. Enabling it makes the
// rich text a pointer target. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/rich_text.h"
#include "widgets/script_event.h"

namespace UIPipeline {

class RichHyperLink : public Platform::MonoBehaviour, public Platform::UI::IPointerClickHandler {
  public:
    class LinkEvent : public Framework::ListenerList<const std::string&> {
      public:
        LinkEvent() : ListenerList("RichHyperLink.onLinkClicked") {}
    };

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    LinkEvent onLinkClicked;
    Framework::Widgets::ScriptEvent<const std::string&> LinkClicked{"RichHyperLink.LinkClicked"};

    void OnEnable() override;
    void OnDestroy() override;
    void OnPointerClick(Platform::UI::PointerEventData& data) override;

  private:
    Platform::Ref<Platform::UI::RichText> richText_;
};

const Platform::TypeInfo& DescribeType(std::type_identity<RichHyperLink::LinkEvent>);

}  // namespace UIPipeline
