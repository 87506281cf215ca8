// Hides its scene object, once, as it wakes, when the build runs with VersionManager::ScEnabled() off
// (a store-review configuration). Later changes of the flag do not bring it back.
#pragma once

#include "platform/engine/component.h"

namespace Framework {

class HideInReview : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void Awake() override;
};

}  // namespace Framework
