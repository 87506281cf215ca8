// Components: what a scene object carries. Behaviour adds the enabled switch; MonoBehaviour adds the
// lifecycle messages and routines. The engine calls the messages in the order documented in engine.h.
#pragma once

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace Platform {

class GameObject;

class Component : public Object {
  public:
    GameObject* GetGameObject() const { return gameObject_; }
    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

    template <typename T>
    T* GetComponent() const;

  protected:
    // Called once the component belongs to its scene object, before it wakes: where a component adds the
    // components it cannot work without.
    virtual void OnAttached() {}

  private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
  public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its scene object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

  private:
    friend class Engine;
    friend class ObjectTreeBuilder;
    bool enabled_ = true;
};

class MonoBehaviour : public Behaviour {
  public:
    const TypeInfo& GetTypeInfo() const override;
    static const TypeInfo& StaticType();

    // Starts a routine on this component; its first step runs inside this call. The routine stops when
    // stopped by handle, when this component is destroyed, or when its scene object is deactivated.
    RoutineHandle RunRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle messages; the defaults do nothing.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Engine;
    friend class Behaviour;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and no OnDisable since
    size_t engineSlot_ = 0;       // index in the engine's behaviour list while registered
};

}  // namespace Platform

#include "platform/engine/game_object.h"

template <typename T>
T* Platform::Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
