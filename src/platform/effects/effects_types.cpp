/*
 * Hands the type descriptions of the camera and the effect components to the type registry in one
 * call, which must come before anything looks these types up there.
 */
#include "platform/effects/effects_types.h"

#include "platform/camera/camera.h"
#include "platform/effects/captured_image_effect.h"
#include "platform/effects/lightning_line.h"
#include "platform/effects/particle_graphic.h"
#include "platform/effects/particle_size_follower.h"
#include "platform/effects/particle_system.h"
#include "platform/effects/particle_system_renderer.h"
#include "platform/effects/trail_renderer.h"
#include "platform/engine/type_info.h"

namespace Platform::Effects {

// Each StaticType call builds its description on first use and returns a long-lived static, so
// nothing here has to be kept alive.
void RegisterEffectsTypes() {
    TypeRegistry::Register(Camera::StaticType());
    TypeRegistry::Register(TrailRenderer::StaticType());
    TypeRegistry::Register(ParticleSystem::StaticType());
    TypeRegistry::Register(ParticleSystemRenderer::StaticType());
    TypeRegistry::Register(ParticleGraphic::StaticType());
    TypeRegistry::Register(ParticleSizeFollower::StaticType());
    TypeRegistry::Register(LightningLine::StaticType());
    TypeRegistry::Register(CapturedImageEffect::StaticType());
}

}  // namespace Platform::Effects
