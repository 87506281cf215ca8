// Base of everything that lives in a scene (scene objects and their components): a name, an instance
// id, and destruction that is deferred to the end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

class GameObject;
class TypeInfo;

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    int InstanceId() const { return instanceId_; }

    // The most derived described type of this object.
    virtual const TypeInfo& GetTypeInfo() const;
    static const TypeInfo& StaticType();

    // True once Destroy was asked for; the object still works until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }
    // True once the object was torn down (components detached, children gone).
    bool IsDestroyed() const { return destroyed_; }

    // Destroys a scene object (with its children) or a component at the end of the current frame.
    static void Destroy(Object* object);
    // Destroys at once; for teardown code that cannot wait for the frame end.
    static void DestroyImmediate(Object* object);
    // Keeps the root of this object's hierarchy alive across single scene loads.
    static void DontDestroyOnLoad(Object* object);

  protected:
    friend class AssetStore;
    friend class Engine;
    friend class GameObject;
    std::string name_;
    int instanceId_;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

}  // namespace Platform
