/*
 * Registers the event system type and keeps a list of enabled instances that decides which one is
 * current. OnEnable appends to the list, OnDisable removes from it, and Current reads its front,
 * so the instance enabled longest ago wins. Questions about pointers over the interface go to
 * PointerDispatcher, with no instance state involved.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <vector>

#include "platform/engine/type_builder.h"
#include "platform/ui/pointer_dispatcher.h"

namespace Platform::UI {
namespace {

std::vector<EventSystem*>& EnabledSystems() {
    // Holds plain pointers and owns nothing, so an instance must pass through OnDisable before it
    // is destroyed.
    static std::vector<EventSystem*> systems;
    return systems;
}

}  // namespace

const TypeInfo& EventSystem::StaticType() {
    using E = EventSystem;
    static const TypeInfo type =
        TypeBuilder<E>("Engine.EventSystems.EventSystem")
            .Base<UIBehaviour>()
            .Creatable()
            .SerializedProperty("pixelDragThreshold", &E::PixelDragThreshold, &E::SetPixelDragThreshold)
            .StaticProperty("current", [] { return Ref<E>(E::Current()); })
            .Property("currentSelectedGameObject",
                      [](const E& e) { return Ref<GameObject>(e.CurrentSelectedGameObject()); })
            .Method("SetSelectedGameObject",
                    [](E& e, Ref<GameObject> go) { e.SetSelectedGameObject(go.Get()); })
            .Method("IsPointerOverGameObject",
                    [](const E& e, int pointerId) { return e.IsPointerOverGameObject(pointerId); })
            .Defaults({int64_t{-1}})
            .Build();
    return type;
}

const TypeInfo& EventSystem::GetTypeInfo() const {
    return StaticType();
}

EventSystem* EventSystem::Current() {
    const auto& systems = EnabledSystems();
    return systems.empty() ? nullptr : systems.front();
}

void EventSystem::SetPixelDragThreshold(int pixels) {
    m_DragThreshold = std::max(0, pixels);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    return PointerDispatcher::IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable() {
    EnabledSystems().push_back(this);
}

void EventSystem::OnDisable() {
    // Erasing keeps the order of the rest. With A and then B enabled, disabling A makes B current,
    // and enabling A again puts it behind B.
    std::erase(EnabledSystems(), this);
}

}  // namespace Platform::UI
