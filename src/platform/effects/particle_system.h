// A particle emitter ("Engine.ParticleSystem"): while playing it emits `rateOverTime` particles a second
// and its bursts (at their times in each cycle of `duration` seconds, which repeats when looping), from a
// point, a circle or a cone in its local x-y plane; each particle lives `startLifetime` seconds, moves at
// `startSpeed` pulled down by gravity, and fades and grows towards `endColor` (a multiplier) and `endSize`
// over its life. Its ParticleSystemRenderer (added with it) draws the particles. Stopping ends the
// emission and lets the particles live out their time, or clears them too; a cycle that does not loop
// stops the same way at its end; pausing freezes everything. With a fixed random seed the same play gives
// the same particles. Simulation uses the engine's scaled clock unless useUnscaledTime. Main thread only.
#pragma once

#include <type_traits>
#include <vector>

#include "platform/effects/effect_random.h"
#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace Platform::Effects {

enum class ParticleShape : int { Point = 0, Circle = 1, Cone = 2 };
enum class ParticleSimulationSpace : int { Local = 0, World = 1 };
enum class ParticleStopBehavior : int { StopEmittingAndClear = 0, StopEmitting = 1 };

const TypeInfo& DescribeType(std::type_identity<ParticleShape>);
const TypeInfo& DescribeType(std::type_identity<ParticleSimulationSpace>);
const TypeInfo& DescribeType(std::type_identity<ParticleStopBehavior>);

struct ParticleBurst {
    float time = 0;
    int count = 0;
};

const TypeInfo& DescribeType(std::type_identity<ParticleBurst>);

struct Particle {
    Vector3 position;  // local to the system, or in world space (see simulationSpace)
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float rotation = 0;
};

class ParticleSystem : public MonoBehaviour {
  public:
    static constexpr int MAX_PARTICLES = 100000;
    // However long a frame, one update emits at most this many cycles' worth of bursts.
    static constexpr int MAX_CYCLES_PER_UPDATE = 16;

    static const TypeInfo& StaticType();
    const TypeInfo& GetTypeInfo() const override;

    // Authored settings; numbers that are not finite are refused by the setters.
    struct Settings {
        float duration = 5;
        bool loop = true;
        bool playOnAwake = true;
        float startDelay = 0;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor = Color::White();
        float startRotation = 0;
        float gravityModifier = 0;
        int maxParticles = 1000;
        float rateOverTime = 10;
        std::vector<ParticleBurst> bursts;
        ParticleShape shape = ParticleShape::Cone;
        float shapeRadius = 1;
        float shapeAngle = 25;
        Color endColor = Color::White();
        float endSize = 1;
        ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
        bool useUnscaledTime = false;
        bool useAutoRandomSeed = true;
        uint32_t randomSeed = 0;
    };
    Settings& Main() { return settings_; }
    const Settings& Main() const { return settings_; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Runs `seconds` now (from the start when `restart`), then pauses, as a preview does.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);
    // Emits `count` particles now, whatever the state.
    void Emit(int count);
    bool IsAlive(bool withChildren = true) const;

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsStopped() const { return state_ == State::Stopped; }
    bool IsEmitting() const { return state_ == State::Playing && emitting_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    float Time() const { return static_cast<float>(time_); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Rises whenever the particles change, for the renderer.
    uint64_t Version() const { return version_; }
    // A particle's colour and size at its age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Moves the simulation on by `seconds`, as a frame does.
    void Step(double seconds);

    void OnEnable() override;
    void Update() override;

  protected:
    void OnAttached() override;

  private:
    enum class State { Stopped, Playing, Paused };
    template <typename F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    void Restart();
    void EmitOne();
    void Emission(double seconds);
    void BurstsBetween(double from, double to);
    void Cycle(double& left);
    void Move(double seconds);

    Settings settings_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    double time_ = 0;
    double delayLeft_ = 0;
    double emitDebt_ = 0;
    bool cycleFresh_ = true;  // a burst at the cycle's start time is still due
    std::vector<Particle> particles_;
    EffectRandom random_;
    uint64_t version_ = 0;
};

}  // namespace Platform::Effects
