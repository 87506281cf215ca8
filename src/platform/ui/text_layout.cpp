/*
 * Holds the one installed text layout, which starts as the monospace one, made at the first use.
 */
#include "platform/ui/text_layout.h"

#include "platform/ui/monospace_text_layout.h"

namespace Platform::UI {
namespace {

std::shared_ptr<ITextLayout>& Installed() {
    static std::shared_ptr<ITextLayout> layout = std::make_shared<MonospaceTextLayout>();
    return layout;
}

}  // namespace

ITextLayout& TextLayout::Current() {
    return *Installed();
}

// Replacing the layout may destroy the old one, so fetch Current() anew and do not keep its
// reference.
void TextLayout::Install(std::shared_ptr<ITextLayout> layout) {
    Installed() = layout ? std::move(layout) : std::make_shared<MonospaceTextLayout>();
}

}  // namespace Platform::UI
