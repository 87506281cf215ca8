// A lightning bolt between two points ("Engine.Effects.LightningLine"): a jagged ribbon from
// StartPosition to EndPosition (world space), made by splitting the line in two `generations` times and
// pushing each new middle point sideways by up to `chaosFactor` times its segment's length. A new shape is
// drawn every `refreshInterval` seconds (0 or less: only when the ends move). With a fixed seed the
// shapes repeat from run to run. Drawn in the graphic's colour, `width` units wide. Main thread only.
#pragma once

#include <vector>

#include "platform/effects/effect_random.h"
#include "platform/effects/strip_mesh.h"
#include "platform/ui/graphic.h"

namespace Platform::Effects {

class LightningLine : public UI::MaskableGraphic {
  public:
    static constexpr int MAX_GENERATIONS = 10;

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    Vector3 StartPosition() const { return start_; }
    void SetStartPosition(Vector3 position);
    Vector3 EndPosition() const { return end_; }
    void SetEndPosition(Vector3 position);
    int Generations() const { return generations_; }
    // Clamped to 0..MAX_GENERATIONS.
    void SetGenerations(int generations);
    float ChaosFactor() const { return chaosFactor_; }
    void SetChaosFactor(float factor);
    float Width() const { return width_; }
    void SetWidth(float width);
    float RefreshInterval() const { return refreshInterval_; }
    void SetRefreshInterval(float seconds);
    uint32_t Seed() const { return seed_; }
    void SetSeed(uint32_t seed);

    // The bolt's points in world space, from the start to the end.
    const std::vector<Vector3>& Points() const { return points_; }
    // A new shape now.
    void Regenerate();

    void Awake() override { Regenerate(); }
    void Update() override;

  protected:
    void OnPopulateMesh(UI::VertexHelper& vh) override;

  private:
    Vector3 start_;
    Vector3 end_{100, 0, 0};
    int generations_ = 5;
    float chaosFactor_ = 0.15f;
    float width_ = 4;
    float refreshInterval_ = 0.05f;
    uint32_t seed_ = 1;
    EffectRandom random_{1};
    double sinceRefresh_ = 0;
    std::vector<Vector3> points_;
    std::vector<Vector3> scratch_;
    std::vector<StripPoint> strip_;
};

}  // namespace Platform::Effects
