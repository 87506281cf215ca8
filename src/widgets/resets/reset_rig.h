// Restarts a skeleton's animation each time its object is shown ("Zub.UI.ResetRig"): the first skeleton
// graphic and the first multi-part skeleton below it (inactive ones included, found when the component
// wakes) drop their tracks and play their starting animation from its first frame. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/skeleton/rig_graphic.h"
#include "platform/skeleton/rig_multi_graphic.h"

namespace Zub::UI {

class ResetRig : public Platform::MonoBehaviour {
  public:
    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    void Awake() override;
    void OnEnable() override;

    Platform::Ref<Platform::Rigs::RigGraphic> graphic;
    Platform::Ref<Platform::Rigs::RigMultiGraphic> multiGraphic;
};

}  // namespace Zub::UI
