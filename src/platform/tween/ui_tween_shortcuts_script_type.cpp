// The script description of the interface shortcuts ("Engine.Motion.UiTweenShortcuts"). The descriptions of
// graphics, canvas groups, rectangle transforms and UI effects name this class as an extension class, so
// scripts write `image:TweenFade(0, 0.3)` or `rect:TweenAnchorPosY(120, 0.5)`.
#include <memory>

#include "platform/engine/type_builder.h"
#include "platform/tween/tween_script_objects.h"
#include "platform/tween/ui_tween_shortcuts.h"

namespace Platform::Motion {
namespace {

using X = UiTweenShortcuts;
using G = Ref<UI::Graphic>;
using R = Ref<UI::RectTransform>;
using T = Ref<UI::TextGraphic>;
using E = Ref<UI::UIEffect>;

// Turns the C++ handle into the shared object that scripts hold. Only the tween's id is passed on,
// so the script object is found through that id and not through the handle given, which may be a
// temporary, as it is in the calls below.
std::shared_ptr<Tweener> Script(const Tweener& t) {
    return TweenScriptObjects::Of<Tweener>(t.Id());
}

}  // namespace

// Built on the first call and kept for the life of the program, so later calls return the same
// description. Each lambda unwraps its Ref to the raw pointer the C++ shortcut takes and passes
// the result through Script. TweenFade is registered twice under one name: the two entries differ
// in their first parameter, a graphic or a canvas group, and that type also picks the C++ overload
// inside the lambda. A new shortcut needs its own entry here before scripts can call it by name.
const TypeInfo& UiTweenShortcuts::StaticType() {
    static const TypeInfo type =
        TypeBuilder<X>("Engine.Motion.UiTweenShortcuts")
            .StaticClass()
            .StaticMethod("TweenFade",
                          [](G g, float to, float d) { return Script(X::TweenFade(g.Get(), to, d)); })
            .StaticMethod("TweenColor",
                          [](G g, Color to, float d) { return Script(X::TweenColor(g.Get(), to, d)); })
            .StaticMethod("TweenFade", [](Ref<UI::CanvasGroup> c, float to,
                                          float d) { return Script(X::TweenFade(c.Get(), to, d)); })
            .StaticMethod("TweenAnchorPos",
                          [](R r, Vector2 to, float d) { return Script(X::TweenAnchorPos(r.Get(), to, d)); })
            .StaticMethod("TweenAnchorPosX",
                          [](R r, float to, float d) { return Script(X::TweenAnchorPosX(r.Get(), to, d)); })
            .StaticMethod("TweenAnchorPosY",
                          [](R r, float to, float d) { return Script(X::TweenAnchorPosY(r.Get(), to, d)); })
            .StaticMethod("TweenSizeDelta",
                          [](R r, Vector2 to, float d) { return Script(X::TweenSizeDelta(r.Get(), to, d)); })
            .StaticMethod(
                "TweenText",
                [](T t, std::string to, float d) { return Script(X::TweenText(t.Get(), std::move(to), d)); })
            .StaticMethod("TweenPercentText",
                          [](T t, float to, float d) { return Script(X::TweenPercentText(t.Get(), to, d)); })
            .StaticMethod("TweenEffectFactor",
                          [](E e, float to, float d) { return Script(X::TweenEffectFactor(e.Get(), to, d)); })
            .StaticMethod("TweenColorFactor",
                          [](E e, float to, float d) { return Script(X::TweenColorFactor(e.Get(), to, d)); })
            .StaticMethod("TweenEffectColor",
                          [](E e, Color to, float d) { return Script(X::TweenEffectColor(e.Get(), to, d)); })
            .Build();
    return type;
}

}  // namespace Platform::Motion
