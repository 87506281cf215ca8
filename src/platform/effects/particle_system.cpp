/*
 * Simulates particles in steps, driven by Update each frame or by Simulate on demand. A step first
 * moves the living particles and drops the expired ones, then spends its time on emission, cycle
 * by cycle. Emission and state are tracked apart: a system whose single cycle is over goes on
 * playing without emitting until its last particle dies. Emit, Clear and Move raise the version
 * that the drawing components compare to know when to rebuild.
 */
#include "platform/effects/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/effects/particle_system_renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"

namespace Platform::Effects {
namespace {

// Cycle ends within this many seconds count as reached (the engine's clock counts whole microseconds).
constexpr double EPSILON = 1e-4;
constexpr float GRAVITY = 9.81f;
// The longest step a simulation takes at once, so that Simulate of a long time stays close to frames.
constexpr double SIMULATE_STEP = 1.0 / 30.0;

// Steps one counter shared by the systems, wrapping at 32 bits, so that plays started one after
// another get different seeds.
uint32_t NextAutoSeed() {
    static uint32_t counter = 0x2545F491u;
    counter = counter * 1664525u + 1013904223u;
    return counter;
}

}  // namespace

void ParticleSystem::OnAttached() {
    if (GameObject* go = GetGameObject();
        go != nullptr && go->GetComponent<ParticleSystemRenderer>() == nullptr) {
        go->AddComponent<ParticleSystemRenderer>();
    }
}

// Without children, or without an object to search from, `f` runs on this system alone. Callbacks
// that call Play or Clear pass false, because this walk already reaches the children.
template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    const GameObject* go = GetGameObject();
    if (!withChildren || go == nullptr) {
        f(*this);
        return;
    }
    for (ParticleSystem* system : go->GetComponentsInChildren<ParticleSystem>(true)) {
        f(*system);
    }
}

// Rewinds the clock and the emission but keeps the living particles, so a play soon after
// StopEmitting adds to those still alive.
void ParticleSystem::Restart() {
    time_ = 0;
    delayLeft_ = std::max(0.0f, settings_.startDelay);
    emitDebt_ = 0;
    cycleFresh_ = true;
    random_.Seed(settings_.useAutoRandomSeed ? NextAutoSeed() : settings_.randomSeed);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // Only a stopped system starts over; a paused one resumes where it was.
        if (s.state_ == State::Stopped) {
            s.Restart();
            s.emitting_ = true;
        }
        s.state_ = State::Playing;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
        s.state_ = State::Stopped;
        // Step still moves particles in the Stopped state, so those not cleared live out their
        // time.
        s.emitting_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            s.Clear(false);
        }
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.state_ = State::Paused; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        s.particles_.clear();
        ++s.version_;
    });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    if (!std::isfinite(seconds) || seconds < 0) {
        return;
    }
    ForSelfAndChildren(withChildren, [seconds, restart](ParticleSystem& s) {
        if (restart) {
            s.particles_.clear();
            // Makes the Play below rewind; from any other state it would carry on from the current
            // time.
            s.state_ = State::Stopped;
        }
        s.Play(false);
        for (double left = seconds; left > 0; left -= SIMULATE_STEP) {
            s.Step(std::min(left, SIMULATE_STEP));
        }
        // Set only after the loop, since Step does nothing while paused.
        s.state_ = State::Paused;
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    const_cast<ParticleSystem*>(this)->ForSelfAndChildren(withChildren, [&alive](const ParticleSystem& s) {
        alive = alive || !s.particles_.empty() || s.IsEmitting();
    });
    return alive;
}

void ParticleSystem::Emit(int count) {
    // The limit is checked before each particle: with 998 alive and a maximum of 1000, a count of
    // 5 adds two and the other three are lost, not owed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) <
                                     std::clamp(settings_.maxParticles, 0, MAX_PARTICLES);
         ++i) {
        EmitOne();
    }
    ++version_;
}

void ParticleSystem::EmitOne() {
    Particle p;
    const float radius = std::max(settings_.shapeRadius, 0.0f);
    float angle = 90;  // degrees from the x axis; straight up
    switch (settings_.shape) {
        case ParticleShape::Point:
            angle = random_.Range(0, 360);
            break;
        case ParticleShape::Circle: {
            angle = random_.Range(0, 360);
            // The square root spreads particles evenly over the disc: a draw of 0.25 lands at half
            // the radius, which encloses a quarter of the area.
            const float r = radius * std::sqrt(random_.Value());
            p.position = {std::cos(angle * Mathf::DEG2RAD) * r, std::sin(angle * Mathf::DEG2RAD) * r, 0};
            break;
        }
        case ParticleShape::Cone:
            p.position = {random_.Range(-radius, radius), 0, 0};
            angle = 90 + random_.Range(-settings_.shapeAngle, settings_.shapeAngle);
            break;
    }
    p.velocity =
        Vector3{std::cos(angle * Mathf::DEG2RAD), std::sin(angle * Mathf::DEG2RAD), 0} * settings_.startSpeed;
    // The lower bound keeps ColorOf and SizeOf from dividing by zero.
    p.lifetime = std::max(settings_.startLifetime, 1e-3f);
    p.rotation = settings_.startRotation;
    // Converted once, at birth, so that later moves of the emitter do not carry the particle
    // along.
    if (settings_.simulationSpace == ParticleSimulationSpace::World && GetGameObject() != nullptr) {
        const Transform* t = GetGameObject()->GetTransform();
        p.position = t->TransformPoint(p.position);
        p.velocity = t->TransformDirection(p.velocity);
    }
    particles_.push_back(p);
}

void ParticleSystem::BurstsBetween(double from, double to) {
    for (const ParticleBurst& b : settings_.bursts) {
        // The start of a span is left out because the step before covered it. Only a cycle's first
        // span includes it, which is how a burst at time 0 fires.
        if ((b.time > from || (cycleFresh_ && b.time == from)) && b.time <= to + EPSILON) {
            Emit(b.count);
        }
    }
    cycleFresh_ = false;
}

// One piece of the current cycle: up to its end or as much of `left` as there is.
void ParticleSystem::Cycle(double& left) {
    const double duration = std::max(static_cast<double>(settings_.duration), 1e-3);
    const double chunk = std::min(left, std::max(duration - time_, 0.0));
    // Carries fractions of a particle between steps: at a rate of 10 and steps of 1/60 second each
    // step adds about 0.167, and the sixth emits one. The 1e-9 below keeps rounding from delaying
    // it.
    emitDebt_ += std::max(settings_.rateOverTime, 0.0f) * chunk;
    const double whole = std::floor(emitDebt_ + 1e-9);
    emitDebt_ -= whole;
    Emit(static_cast<int>(std::min(whole, static_cast<double>(MAX_PARTICLES))));
    BurstsBetween(time_, time_ + chunk);
    time_ += chunk;
    left -= chunk;
    if (time_ < duration - EPSILON) {
        return;
    }
    if (settings_.loop) {
        time_ = 0;
        cycleFresh_ = true;
    } else {
        time_ = duration;
        emitting_ = false;
        left = 0;
    }
}

void ParticleSystem::Emission(double seconds) {
    double left = seconds;
    if (delayLeft_ > 0) {
        delayLeft_ -= left;
        if (delayLeft_ > EPSILON) {
            return;
        }
        // The part of the step beyond the delay is used: 0.02 left to wait and a step of 0.05
        // leave 0.03 for emission.
        left = std::max(0.0, -delayLeft_);
        delayLeft_ = 0;
    }
    // Time beyond the cap is dropped: with a looping duration of 0.1, a step of 5 seconds emits
    // for about 1.6.
    for (int cycles = 0; left > 0 && emitting_ && cycles < MAX_CYCLES_PER_UPDATE; ++cycles) {
        Cycle(left);
    }
}

void ParticleSystem::Move(double seconds) {
    if (particles_.empty()) {
        return;
    }
    const auto s = static_cast<float>(seconds);
    const float fall = settings_.gravityModifier * GRAVITY * s;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += s;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and `i` stays put so that it too is aged in this
            // pass. Order is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= fall;
        p.position = p.position + p.velocity * s;
        ++i;
    }
    ++version_;
}

void ParticleSystem::Step(double seconds) {
    if (state_ == State::Paused || !std::isfinite(seconds) || seconds <= 0) {
        return;
    }
    // Particles emitted in this step start from their origin: move the old ones first.
    Move(seconds);
    if (state_ == State::Playing && emitting_) {
        Emission(seconds);
    }
    // An empty system still in its start delay is not stopped here, because emitting_ is already
    // true then.
    if (state_ == State::Playing && !emitting_ && particles_.empty()) {
        state_ = State::Stopped;
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return settings_.startColor * Color::LerpUnclamped(Color::White(), settings_.endColor, f);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // endSize is a factor: a startSize of 2 and an endSize of 3 give 2 * (1 + 2 * 0.5) = 4 at half
    // life.
    return settings_.startSize * (1 + (settings_.endSize - 1) * f);
}

void ParticleSystem::OnEnable() {
    if (settings_.playOnAwake && state_ == State::Stopped) {
        Play(false);
    }
}

void ParticleSystem::Update() {
    const FrameTime& time = Engine::Current().Time();
    Step(settings_.useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

}  // namespace Platform::Effects
