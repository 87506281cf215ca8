// The skeleton as an interface element ("Engine.Rigs.RigGraphic"): a graphic that plays its skeleton's
// animation state every frame (unless frozen) and draws the attachments as images, in one mesh from one
// texture: attachments whose sprites lie on another texture than the first drawn one are left out with a
// log line (the multi-object variant draws those). The skeleton's origin is the rectangle transform's
// position; one skeleton unit is one local unit. The graphic's colour tints the whole skeleton.
// Initialises when it wakes, or on its first update once it has data. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/skeleton/rig_instance.h"
#include "platform/skeleton/rig_mesh_builder.h"
#include "platform/ui/graphic.h"

namespace Platform::Rigs {

class RigGraphic : public UI::MaskableGraphic {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    RigSettings& Settings() { return settings_; }
    const RigSettings& Settings() const { return settings_; }
    RigData* SkeletonDataAsset() const { return settings_.skeletonDataAsset.Get(); }
    void SetSkeletonDataAsset(RigData* data) { settings_.skeletonDataAsset.Reset(data); }
    bool Freeze() const { return settings_.freeze; }
    void SetFreeze(bool freeze) { settings_.freeze = freeze; }
    float TimeScale() const { return settings_.timeScale; }
    void SetTimeScale(float scale);

    bool Initialize(bool overwrite);
    // Ends the tracks, drops the skeleton and empties the mesh.
    void Clear();
    bool IsValid() const { return rig_.IsValid(); }
    // Advances by `delta` seconds (the component's time scale applied) and rebuilds the mesh, frozen or not.
    void Update(double delta);
    RigSkeleton* Skeleton() const { return rig_.Skeleton(); }
    RigAnimationState& AnimationState() const { return rig_.State(); }
    const RigInstance& Rig() const { return rig_; }

    std::shared_ptr<const Render::Bitmap> MainTexture() const override;

    void Awake() override;
    void Update() override;

  protected:
    void OnPopulateMesh(UI::VertexHelper& vh) override;

  private:
    std::string Owner() const;

    RigSettings settings_;
    RigInstance rig_;
    RigMeshBuilder mesh_;
    std::vector<RigDrawItem> items_;
    Ref<Texture2D> texture_;
    bool warnedTextures_ = false;
};

}  // namespace Platform::Rigs
