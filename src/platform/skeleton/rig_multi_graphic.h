// The skeleton as interface elements spread over several objects ("Engine.Rigs.RigMultiGraphic"): it plays
// its animation state like RigGraphic, and draws through child objects it makes ("Part 0", "Part 1", ...),
// one for each run of attachments (in draw order) that share a texture, so a skeleton whose images lie on
// several textures draws whole and in order. Its colour tints every part. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/skeleton/rig_instance.h"
#include "platform/skeleton/rig_mesh_builder.h"
#include "platform/skeleton/rig_part_graphic.h"

namespace Platform::Rigs {

class RigMultiGraphic : public MonoBehaviour {
  public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    RigSettings& Settings() { return settings_; }
    RigData* SkeletonDataAsset() const { return settings_.skeletonDataAsset.Get(); }
    void SetSkeletonDataAsset(RigData* data) { settings_.skeletonDataAsset.Reset(data); }
    bool Freeze() const { return settings_.freeze; }
    void SetFreeze(bool freeze) { settings_.freeze = freeze; }
    float TimeScale() const { return settings_.timeScale; }
    void SetTimeScale(float scale);
    Color GetColor() const { return color_; }
    void SetColor(Color color);

    bool Initialize(bool overwrite);
    void Clear();
    bool IsValid() const { return rig_.IsValid(); }
    void Update(double delta);
    RigSkeleton* Skeleton() const { return rig_.Skeleton(); }
    RigAnimationState& AnimationState() const { return rig_.State(); }
    const RigInstance& Rig() const { return rig_; }
    // The parts drawn now, in draw order.
    int PartCount() const { return static_cast<int>(runs_.size()); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    friend class RigPartGraphic;
    struct Run {
        size_t begin;
        size_t end;
        Ref<Texture2D> texture;
    };

    std::string Owner() const;
    // Splits the drawn attachments into runs and gives each part its run.
    void Refresh();
    RigPartGraphic* PartAt(size_t index);
    void BuildPart(int index, UI::VertexHelper& vh) const;
    Texture2D* PartTexture(int index) const;

    RigSettings settings_;
    RigInstance rig_;
    RigMeshBuilder mesh_;
    std::vector<RigDrawItem> items_;
    std::vector<Run> runs_;
    std::vector<Ref<RigPartGraphic>> parts_;
    Color color_ = Color::White();
};

}  // namespace Platform::Rigs
