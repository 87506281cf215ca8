/*
 * Keeps listeners in the order added, each with the script generation it belongs to, and raises
 * results to them. Add records the generation, and Invoke compares it with the current one before
 * calling anything, so functions of a discarded script domain are not run.
 */
#include "compliance/geovant_listener_list.h"

#include <algorithm>
#include <array>
#include <exception>
#include <span>

#include "compliance/geovant_result_script_type.h"
#include "lua_bridge/binding/calls/script_callable.h"
#include "lua_bridge/g_lua_env.h"
#include "platform/engine/debug.h"
#include "platform/engine/type_builder.h"

namespace Geovant {

void GeovantListenerList::Add(Listener listener) {
    if (!listener) {
        return;
    }
    // Tested before the move below, which leaves listener empty.
    const bool fromScript = dynamic_cast<const ZLua::ScriptCallable*>(listener.get()) != nullptr;
    entries_.push_back(Entry{std::move(listener), fromScript ? Framework::GLuaEnv::ResetGeneration() : -1});
}

GeovantListenerList::Listener GeovantListenerList::Add(HostListener listener) {
    if (!listener) {
        return nullptr;
    }
    Listener callable = std::make_shared<Platform::FunctionCallable<void, std::shared_ptr<GeovantResult>>>(
        [listener = std::move(listener)](std::shared_ptr<GeovantResult> result) { listener(result); });
    Add(callable);
    return callable;
}

void GeovantListenerList::Remove(const Listener& listener) {
    if (!listener) {
        return;
    }
    const auto found = std::find_if(entries_.rbegin(), entries_.rend(), [&listener](const Entry& entry) {
        return entry.listener->SameTarget(*listener);
    });
    if (found != entries_.rend()) {
        // A reverse iterator's base() is one past its element, hence the next(). With A, B, A the
        // search finds index 2, and next(found).base() is index 2 too.
        entries_.erase(std::next(found).base());
    }
}

bool GeovantListenerList::IsStale(const Entry& entry) {
    // A function added in generation 3 is stale once the counter is 4; the host's -1 fails the
    // first test and stays.
    return entry.generation >= 0 && entry.generation != Framework::GLuaEnv::ResetGeneration();
}

void GeovantListenerList::Invoke(const std::shared_ptr<GeovantResult>& result) {
    std::erase_if(entries_, &IsStale);
    // Iterating a copy keeps the loop valid, and the callables alive, while a listener changes
    // entries_.
    const std::vector<Entry> snapshot = entries_;
    const std::array<Platform::Value, 1> args{
        Platform::ValueTraits<std::shared_ptr<GeovantResult>>::To(result)};
    for (const Entry& entry : snapshot) {
        try {
            entry.listener->Invoke(args);
        } catch (const std::exception& e) {
            Platform::Debug::LogException(e);
        }
    }
}

}  // namespace Geovant
