// The script description of the transform shortcuts ("Engine.Motion.TweenShortcuts"). The transform's own
// description names this class as its extension class, so scripts write `transform:TweenLocalMoveX(5, 1)`.
#include <memory>

#include "platform/engine/type_builder.h"
#include "platform/tween/tween_script_objects.h"
#include "platform/tween/tween_shortcuts.h"

namespace Platform::Motion {
namespace {

using T = Ref<Transform>;
using R = std::shared_ptr<Tweener>;
using X = TweenShortcuts;

// Turns a shortcut's result into the shared handle a script holds. Only the tween's id is passed
// on, so the Tweener returned by the shortcut can be a temporary. The id of a refused shortcut's
// handle takes the same way.
R Script(const Tweener& t) {
    return TweenScriptObjects::Of<Tweener>(t.Id());
}

}  // namespace

// The description is built on the first call and the same object is returned from then on. The
// lambdas unwrap the script's Ref to the raw pointer a shortcut takes and wrap the Tweener it
// returns. They do not test the pointer, since each shortcut does so itself. TweenScale is entered
// twice, and the type of `to` in each lambda picks the C++ overload.
const TypeInfo& TweenShortcuts::StaticType() {
    static const TypeInfo type =
        TypeBuilder<X>("Engine.Motion.TweenShortcuts")
            .StaticClass()
            .StaticMethod("TweenLocalMove",
                          [](T t, Vector3 to, float d) { return Script(X::TweenLocalMove(t.Get(), to, d)); })
            .StaticMethod("TweenLocalMoveX",
                          [](T t, float to, float d) { return Script(X::TweenLocalMoveX(t.Get(), to, d)); })
            .StaticMethod("TweenLocalMoveY",
                          [](T t, float to, float d) { return Script(X::TweenLocalMoveY(t.Get(), to, d)); })
            .StaticMethod("TweenLocalMoveZ",
                          [](T t, float to, float d) { return Script(X::TweenLocalMoveZ(t.Get(), to, d)); })
            .StaticMethod("TweenMove",
                          [](T t, Vector3 to, float d) { return Script(X::TweenMove(t.Get(), to, d)); })
            .StaticMethod("TweenMoveX",
                          [](T t, float to, float d) { return Script(X::TweenMoveX(t.Get(), to, d)); })
            .StaticMethod("TweenMoveY",
                          [](T t, float to, float d) { return Script(X::TweenMoveY(t.Get(), to, d)); })
            .StaticMethod("TweenMoveZ",
                          [](T t, float to, float d) { return Script(X::TweenMoveZ(t.Get(), to, d)); })
            .StaticMethod("TweenScale",
                          [](T t, Vector3 to, float d) { return Script(X::TweenScale(t.Get(), to, d)); })
            .StaticMethod("TweenScale",
                          [](T t, float to, float d) { return Script(X::TweenScale(t.Get(), to, d)); })
            .StaticMethod("TweenScaleX",
                          [](T t, float to, float d) { return Script(X::TweenScaleX(t.Get(), to, d)); })
            .StaticMethod("TweenScaleY",
                          [](T t, float to, float d) { return Script(X::TweenScaleY(t.Get(), to, d)); })
            .StaticMethod("TweenScaleZ",
                          [](T t, float to, float d) { return Script(X::TweenScaleZ(t.Get(), to, d)); })
            .StaticMethod("TweenLocalRotate",
                          [](T t, Vector3 to, float d, RotateMode mode) {
                              // A default argument in C++ is not part of a function's type, so the
                              // header's RotateMode::Fast cannot reach scripts through this
                              // lambda. The Defaults entry below states it again, as an integer,
                              // and the two must be kept in step.
                              return Script(X::TweenLocalRotate(t.Get(), to, d, mode));
                          })
            .Defaults({static_cast<int64_t>(RotateMode::Fast)})
            .StaticMethod("TweenRotate",
                          [](T t, Vector3 to, float d, RotateMode mode) {
                              // The default mode is repeated below for the same reason as for the
                              // local rotation.
                              return Script(X::TweenRotate(t.Get(), to, d, mode));
                          })
            .Defaults({static_cast<int64_t>(RotateMode::Fast)})
            .StaticMethod("TweenLocalRotateQuaternion",
                          [](T t, Quaternion to, float d) {
                              // There is no mode here, because a quaternion cannot express more
                              // than a full turn, so there would be nothing for FastBeyond360 to
                              // keep.
                              return Script(X::TweenLocalRotateQuaternion(t.Get(), to, d));
                          })
            .StaticMethod("TweenLocalPath",
                          [](T t, std::vector<Vector3> points, float d) {
                              // The list arrives by value and is moved at each step down to the
                              // tween manager, so the points are not copied on the way.
                              return Script(X::TweenLocalPath(t.Get(), std::move(points), d));
                          })
            .StaticMethod("TweenPath",
                          [](T t, std::vector<Vector3> points, float d) {
                              // Moved for the same reason as in the local path; `points` must not
                              // be used after this.
                              return Script(X::TweenPath(t.Get(), std::move(points), d));
                          })
            .Build();
    return type;
}

}  // namespace Platform::Motion
