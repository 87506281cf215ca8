#include "app/shell_types.h"

#include "app/z_lua_type_manifest.h"
#include "boot/boot_scene_types.h"
#include "boot/hide_in_review.h"
#include "boot/my_game_manager.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "network/network_manager.h"
#include "platform/animation/animation_types.h"
#include "platform/audio/play_audio.h"
#include "platform/effects/effects_types.h"
#include "platform/engine/type_info.h"
#include "platform/physics3d/physics3d_types.h"
#include "platform/skeleton/rig_types.h"
#include "platform/splines/spline_types.h"
#include "platform/tween/tween_animation.h"
#include "services/push_notification_manager.h"
#include "services/signin_sample_script.h"
#include "update/ui_update.h"
#include "util/hud_fps.h"
#include "util/logger_helper.h"
#include "widgets/widget_types.h"

namespace Framework {

void RegisterShellTypes() {
    RegisterBootSceneTypes();
    // The motion and effect facilities that scene files and templates carry.
    Platform::RegisterAnimationTypes();
    Platform::Rigs::RegisterRigTypes();
    Platform::Splines::RegisterSplineTypes();
    Platform::Effects::RegisterEffectsTypes();
    Platform::TypeRegistry::Register(HideInReview::StaticType());
    Platform::TypeRegistry::Register(Core::MyGameManager::StaticType());
    Platform::TypeRegistry::Register(LoggerHelper::StaticType());
    Platform::TypeRegistry::Register(HUDFPS::StaticType());
    Widgets::RegisterWidgetTypes();
    Platform::TypeRegistry::Register(Network::NetworkManager::StaticType());
    Platform::TypeRegistry::Register(Platform::Motion::TweenAnimation::StaticType());
    // The platform-service components a scene may carry.
    Platform::TypeRegistry::Register(PushNotificationManager::StaticType());
    Platform::TypeRegistry::Register(SignInSample::SigninSampleScript::StaticType());
    Platform::TypeRegistry::Register(Platform::PlayAudio::StaticType());
    // The 3D physics components (the relays of their messages are widgets).
    Platform::RegisterPhysics3DTypes();
    // Scripts see the host types that the manifest lists, in every domain built from now on.
    ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
}

}  // namespace Framework
