// The script descriptions of the tween handles ("Engine.Motion.Tween", "Engine.Motion.Tweener",
// "Engine.Motion.Sequence"): control and queries as methods, the time scale as a property. Their settings
// are the extension functions of ZLuaTweenSettingsExtensions, so scripts chain them as methods.
#include <memory>

#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_script_objects.h"
#include "platform/tween/tweener.h"
#include "platform/tween/z_lua_tween_settings_extensions.h"

namespace Platform::Motion {
namespace {

using TweenRef = std::shared_ptr<Tween>;

// Looks the script object up by id instead of wrapping the C++ reference, so a chained call hands
// back the object the script already holds while the sequence lives.
std::shared_ptr<Sequence> Self(const Sequence& s) {
    return TweenScriptObjects::Of<Sequence>(s.Id());
}

// A script may hand over nil; the sequence is left as it was, with a log line.
bool Given(const TweenRef& tween, const char* operation) {
    // The operation name only makes the log line traceable to the script call; the caller must
    // still skip its own work on false.
    if (!tween) {
        Debug::LogWarning(std::string("Sequence.") + operation + " refused: no tween was given");
    }
    return static_cast<bool>(tween);
}

}  // namespace

// Builds the description that the other two handle types name as their base, so a method added
// here is meant for tweeners and sequences alike.
const TypeInfo& Tween::StaticType() {
    using T = Tween;
    // Built once, on the first call, and shared afterwards. Each Defaults entry belongs to the
    // Method just before it and must stay next to it: Kill without an argument passes false, while
    // Complete and Restart pass true. Goto takes two kinds of input, and its single default stands
    // for the trailing one.
    static const TypeInfo type = TypeBuilder<T>("Engine.Motion.Tween")
                                     .Extension<ZLuaBridge::ZLuaTweenSettingsExtensions>()
                                     .Property("timeScale", &T::TimeScale, &T::SetTimeScale)
                                     .Method("Play", &T::Play)
                                     .Method("Pause", &T::Pause)
                                     .Method("TogglePause", &T::TogglePause)
                                     .Method("PlayForward", &T::PlayForward)
                                     .Method("PlayBackwards", &T::PlayBackwards)
                                     .Method("Flip", &T::Flip)
                                     .Method("Restart", &T::Restart)
                                     .Defaults({true})
                                     .Method("Rewind", &T::Rewind)
                                     .Defaults({true})
                                     .Method("Complete", &T::Complete)
                                     .Defaults({true})
                                     .Method("Kill", &T::Kill)
                                     .Defaults({false})
                                     .Method("Goto", &T::Goto)
                                     .Defaults({false})
                                     .Method("IsActive", &T::IsActive)
                                     .Method("IsPlaying", &T::IsPlaying)
                                     .Method("IsComplete", &T::IsComplete)
                                     .Method("IsBackwards", &T::IsBackwards)
                                     .Method("IsInitialized", &T::IsInitialized)
                                     .Method("Duration", &T::Duration)
                                     .Defaults({true})
                                     .Method("Elapsed", &T::Elapsed)
                                     .Defaults({true})
                                     .Method("ElapsedPercentage", &T::ElapsedPercentage)
                                     .Defaults({true})
                                     .Method("ElapsedDelay", &T::ElapsedDelay)
                                     .Method("Delay", &T::Delay)
                                     .Method("CompletedLoops", &T::CompletedLoops)
                                     .Method("Loops", &T::Loops)
                                     .Build();
    // The reference stays valid after the call because the description is static.
    return type;
}

// StaticType is looked up in the class that defines this function, so every handle class needs its
// own version; one inherited from Tween would describe a sequence as a plain tween.
const TypeInfo& Tween::GetTypeInfo() const {
    return StaticType();
}

// Adds no methods of its own: the type exists so that scripts see a distinct name, with the
// behaviour coming from the base.
const TypeInfo& Tweener::StaticType() {
    static const TypeInfo type = TypeBuilder<Tweener>("Engine.Motion.Tweener").Base<Tween>().Build();
    return type;
}

const TypeInfo& Tweener::GetTypeInfo() const {
    return StaticType();
}

// Describes what only sequences have: the calls that build their timeline. They are wrapped in
// lambdas because the C++ methods take a tween by reference, whereas a script passes a shared
// pointer that may be empty, and because the result has to be the shared script object rather than
// a C++ reference.
const TypeInfo& Sequence::StaticType() {
    using S = Sequence;
    static const TypeInfo type =
        TypeBuilder<S>("Engine.Motion.Sequence")
            .Base<Tween>()
            .Method("Append",
                    [](S& s, TweenRef t) {
                        // The check must come before the dereference, since a nil argument arrives
                        // as an empty pointer.
                        if (Given(t, "Append")) {
                            s.Append(*t);
                        }
                        // Returned after a refusal as well, so the chain goes on: Append(nil)
                        // followed by AppendInterval(1) logs one warning and still adds the
                        // interval.
                        return Self(s);
                    })
            .Method("Prepend",
                    [](S& s, TweenRef t) {
                        if (Given(t, "Prepend")) {
                            s.Prepend(*t);
                        }
                        return Self(s);
                    })
            .Method("Join",
                    [](S& s, TweenRef t) {
                        // The name given to the check is repeated by hand in each wrapper, so a
                        // copied wrapper needs it changed or the log will blame the wrong call.
                        if (Given(t, "Join")) {
                            s.Join(*t);
                        }
                        return Self(s);
                    })
            .Method("Insert",
                    [](S& s, float atPosition, TweenRef t) {
                        // Only the tween is checked here; the position goes to the sequence
                        // unchanged.
                        if (Given(t, "Insert")) {
                            s.Insert(atPosition, *t);
                        }
                        return Self(s);
                    })
            .Method("AppendInterval", [](S& s, float interval) { return Self(s.AppendInterval(interval)); })
            .Method("PrependInterval", [](S& s, float interval) { return Self(s.PrependInterval(interval)); })
            .Method("AppendCallback",
                    [](S& s, std::function<void()> callback) {
                        // The callback is moved into the sequence, so the wrapper keeps no copy of
                        // the script function once the call returns.
                        return Self(s.AppendCallback(std::move(callback)));
                    })
            .Method("PrependCallback",
                    [](S& s, std::function<void()> callback) {
                        return Self(s.PrependCallback(std::move(callback)));
                    })
            .Method("InsertCallback",
                    [](S& s, float atPosition, std::function<void()> callback) {
                        // The position comes first, as in Insert, so scripts use one argument
                        // order for placing tweens and callbacks.
                        return Self(s.InsertCallback(atPosition, std::move(callback)));
                    })
            .Build();
    return type;
}

// Without this version a sequence would be described as its base, and the timeline methods above
// would be missing from that description.
const TypeInfo& Sequence::GetTypeInfo() const {
    return StaticType();
}

}  // namespace Platform::Motion
