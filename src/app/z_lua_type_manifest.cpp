#include "app/z_lua_type_manifest.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "app/fleet_report_script_type.h"
#include "boot/app_info_script_type.h"
#include "boot/device_info_script_type.h"
#include "boot/version_manager_script_type.h"
#include "compliance/geovant_manager_script_type.h"
#include "compliance/geovant_result_script_type.h"
#include "compliance/kyc_script_type.h"
#include "compliance/location_script_type.h"
#include "lua_bridge/binding/types/generic_type_definitions.h"
#include "lua_bridge/g_lua_env_script_type.h"
#include "lua_bridge/z_lua_physics_bridge.h"
#include "network/network_manager.h"
#include "network/vpn_script_type.h"
#include "network/vx_tcp_network_script_type.h"
#include "network/web_tcp_network_script_type.h"
#include "platform/animation/animation_script_types.h"
#include "platform/audio/audio_manager.h"
#include "platform/audio/play_audio.h"
#include "platform/bundles/asset_bundle_load_script_type.h"
#include "platform/bundles/asset_bundle_script_type.h"
#include "platform/bundles/asset_kind_script_type.h"
#include "platform/bundles/asset_request_script_type.h"
#include "platform/bundles/asset_script_type.h"
#include "platform/bundles/bundle_request_script_type.h"
#include "platform/bundles/load_operation_script_type.h"
#include "platform/camera/camera_script_types.h"
#include "platform/display/screen_capture.h"
#include "platform/effects/effects_script_types.h"
#include "platform/engine/engine_script_types.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_builder.h"
#include "platform/gui/gui_style.h"
#include "platform/math/animation_curve.h"
#include "platform/math/keyframe.h"
#include "platform/math/rect_offset.h"
#include "platform/math/vector2_int.h"
#include "platform/physics3d/physics3d_types.h"
#include "platform/skeleton/rig_script_types.h"
#include "platform/splines/spline_script_types.h"
#include "platform/tween/ease_factory.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tween_params.h"
#include "platform/tween/tween_shortcuts.h"
#include "platform/tween/tweener.h"
#include "platform/tween/tweens.h"
#include "platform/tween/ui_tween_shortcuts.h"
#include "platform/tween/virtual_tween.h"
#include "platform/tween/z_lua_tween_settings_extensions.h"
#include "platform/ui/button_clicked_event_script_type.h"
#include "platform/ui/ui_script_types.h"
#include "resources/res_manager_script_type.h"
#include "services/analytics_adjust_script_type.h"
#include "services/analytics_apps_flyer_script_type.h"
#include "services/analytics_firebase_script_type.h"
#include "services/cross_platform_script_type.h"
#include "services/custom_service_script_type.h"
#include "services/i_os_notification_status.h"
#include "services/iap_script_type.h"
#include "services/login_apple_script_type.h"
#include "services/login_facebook_script_type.h"
#include "services/login_google_script_type.h"
#include "services/push_firebase_script_type.h"
#include "services/push_notification_manager_script_type.h"
#include "services/report_center_script_type.h"
#include "services/share_script_type.h"
#include "services/zub_deep_link_script_type.h"
#include "update/download_manager_script_type.h"
#include "update/ui_update_script_type.h"
#include "util/file_util_script_type.h"
#include "util/hud_fps.h"
#include "util/log_info_script_type.h"
#include "util/logger_helper.h"
#include "util/logger_script_type.h"
#include "util/string_map_script_type.h"
#include "util/url_util_script_type.h"
#include "widgets/behaviours/action_collision_trigger.h"
#include "widgets/behaviours/action_trigger_trigger.h"
#include "widgets/behaviours/ripple_effect.h"
#include "widgets/behaviours/simple_ripple_effect_controller.h"
#include "widgets/layout/display_adapter.h"
#include "widgets/layout/game_aspect_ratio_fitter.h"
#include "widgets/resets/button_scale_animation.h"
#include "widgets/resets/effect_renderer_queue_modifier.h"
#include "widgets/resets/engine_extension_methods.h"
#include "widgets/resets/open_close_animation.h"
#include "widgets/resets/reset_animated_line_start_end_point.h"
#include "widgets/resets/reset_bezier_start_end_point.h"
#include "widgets/resets/reset_effect.h"
#include "widgets/text_effects/best_fit_text.h"
#include "widgets/text_effects/rich_hyper_link.h"
#include "widgets/text_effects/rich_label_custom.h"
#include "widgets/text_effects/text_spacing.h"
#include "widgets/text_effects/ui_text_adjust_size.h"
#include "widgets/text_styles/jumping_number_text_component.h"
#include "widgets/text_styles/ui_gray.h"
#include "widgets/widget_types.h"

// Names are matched as substrings of a type's full name, so an entry naming a namespace ("Google.") hides
// everything in it, and "Framework.Network.StreamBuffer" also hides its pool.
const std::array<std::string_view, ZLuaTypeManifest::EXCLUDE_COUNT> ZLuaTypeManifest::Exclude = {
    // The support service's client layers.
    "AIHelpAndroidCore",
    "AIHelpiOSCore",
    "AIHelpCore",
    // The notification package's Android layer.
    "Engine.Notifications.Android.PlatformNotificationBridge",
    "Engine.Notifications.Android.PlatformNotificationScheduler",
    "Engine.Notifications.Android.PlatformNotificationReceiver",
    // The spline package's spline class.
    "Engine.Splines.SplinePath",
    // The UI-effect package's material resolver, effect base, captured-image effect and shadow.
    "Engine.UIEffects.EffectMaterialResolver",
    "Engine.UIEffects.EffectBase",
    "Engine.UIEffects.CapturedImageEffect",
    "Engine.UIEffects.EffectShadow",
    "MemoryLeakDetecter",
    "DebugUILine",
    "ClassObjectPool",
    "PoolComponent",
    // The UI-particle package's depth object and canvas.
    "Engine.UIParticles.ParticleDepthObject",
    "Engine.UIParticles.ParticleCanvas",
    "Exporter",
    "AIHelp.",
    "Google.",
    // The connection cipher and the other security helpers.
    "Framework.Network.SocketCrypto",
    "EncryptUtil",
    "SecurityUtil",
    "ZlibHelper",
    "Framework.Localize.AssetProvider",
    "Framework.Localize.AsyncOperation",
    "Framework.Localize.LanguageItem",
    "Framework.Localize.EngineEvent",
    "Framework.BundleInventory",
    "Framework.Core.MainThreadDispatcher",
    "Framework.Define",
    "Framework.Network.VxNetworkBase",
    "Framework.Network.VxNetworkEvt",
    "Framework.Network.StreamBuffer",
    "Framework.Network.WebRequest",
    "Framework.Network.WebTcpNetwork",
    "Framework.Network.GameCertificateHandler",
    "Framework.ResBundleHandler",
    "Framework.ResDownloadRequest",
    "Framework.VersionInfo",
    "Framework.VersionNode",
    "ZLuaTypeManifest",
    "ZLuaDelegateKeeper",
};

namespace {

using Getter = const Platform::TypeInfo& (*)();

// Listed types that the name filter matches but scripts must still reach. WebTcpNetwork is the second
// connection class for scripts: they construct it themselves and pump it through UpdateNetwork, which
// they cannot do with a type they cannot name. The filter entry stays, so IsExcluded still reports it.
constexpr std::array<std::string_view, 1> kShownDespiteFilter = {"Framework.Network.WebTcpNetwork"};

// The shell's own types, in the order of the declaration. Listed types that this build does not have
// yet, to be added here by the work that builds them:
//   global namespace: CommonReel, PachinkoBall, PictureUtils, RippleEffect, Loom.DelayedQueueItem,
//     TextureScale.ThreadData, and the second extension-function class for engine objects;
//   Framework: CrossWebView, QrCodeUtil, RemoteFileManager;
//   Framework.Localize: AsyncOperation (also matched by the filter), Disposable, LocalizeManager,
//     MultiSpriteEvent;
//   Zub.UI: CustomVideo,
//     ImageAssets, LoopList, LoopListGrid,
//     TableViewCellData, UIDots, UIEventPassThrough.UIEventType, UIMultiFont, UIMultiImage,
//     UIMultiMaterial, UIMultiTexture, UIPageView, UIPlayVideo, UITableView;
//   SlotGameEngine: BoardCategory, BoardCatergory, BonusReelConfig, EffectLayer, EffectType, JackpotType,
//     PopUIType, PopupLayer, ReelStopConfig, ReelStopType, ScatterType, SlotBoard, SlotBoardConfig,
//     SlotBoardNew, SlotGlobal, SlotLuaUtility, SlotLuaUtilityMove, SlotTheme, StopType,
//     SymbolGenerateFCType, SymbolGenerateType, SymbolType, UIEffectConfig;
//   Olva.BonusWheel;
//   ZLuaBridge: LuaScrollerDelegate.
const std::array<Getter, 71> kShellTypes = {
    // Global namespace.
    &Platform::TypeOf<ActionCollisionTrigger>,
    &Platform::TypeOf<ActionTriggerTrigger>,
    &Platform::TypeOf<EngineExtensionMethods>,
    &Platform::TypeOf<Framework::AnalyticsAdjust>,
    &Platform::TypeOf<Framework::AnalyticsAppsFlyer>,
    &Platform::TypeOf<Framework::AnalyticsFirebase>,
    &Platform::TypeOf<Framework::CustomService>,
    &Platform::TypeOf<Framework::Iap>,
    &Platform::TypeOf<Framework::Logger>,
    &Platform::TypeOf<Framework::LoggerHelper>,
    &Platform::TypeOf<Framework::LOG_TYPE>,
    &Platform::TypeOf<Framework::LoginApple>,
    &Platform::TypeOf<Framework::LoginFacebook>,
    &Platform::TypeOf<Framework::LoginGoogle>,
    &Platform::TypeOf<Framework::PushFirebase>,
    &Platform::TypeOf<Framework::PushNotificationManager>,
    &Platform::TypeOf<Framework::ReportCenter>,
    &Platform::TypeOf<RippleEffect>,
    &Platform::TypeOf<Framework::Share>,
    &Platform::TypeOf<Framework::ZubDeepLink>,
    &Platform::TypeOf<Framework::ZubDeepLink::UrlEvent>,
    // The shell's own addition: the frame-rate display, so that a script can put one up.
    &Platform::TypeOf<HUDFPS>,
    // The shell's own addition: the one-shot ripple, so that a script can play one over the screen.
    &Platform::TypeOf<SimpleRippleEffectController>,
    // Framework.
    &Platform::TypeOf<Framework::AppInfo>,
    &Platform::TypeOf<Framework::CrossPlatform>,
    &Platform::TypeOf<Framework::DeviceInfo>,
    &Platform::TypeOf<Framework::DownloadManager>,
    &Platform::TypeOf<Framework::FileUtil>,
    &Platform::TypeOf<Framework::Location>,
    &Platform::TypeOf<Framework::Location::GpsFix>,
    &Platform::TypeOf<Framework::ResManager>,
    &Platform::TypeOf<Framework::UIUpdateScriptHandle>,
    &Platform::TypeOf<Framework::UrlUtil>,
    &Platform::TypeOf<Framework::VersionManager>,
    // Framework.Network.
    &Platform::TypeOf<Framework::Network::VxTcpNetwork>,
    &Platform::TypeOf<Framework::Network::NetworkManager>,
    &Platform::TypeOf<Framework::Network::Vpn>,
    &Platform::TypeOf<Framework::Network::WebTcpNetwork>,
    // Zub.UI, then the shell's own additions: the fitter itself with its target, and the text components
    // that layouts carry.
    &Platform::TypeOf<Zub::UI::DisplayAdapter>,
    &Platform::TypeOf<Zub::UI::GameAspectRatioFitter::FitMode>,
    &Platform::TypeOf<Zub::UI::JumpingNumberTextComponent>,
    &Platform::TypeOf<Zub::UI::JumpingNumberTextComponent::AlignMode>,
    &Platform::TypeOf<Zub::UI::UIGray>,
    &Platform::TypeOf<Zub::UI::RichLabel_Custom>,
    &Platform::TypeOf<Zub::UI::GameAspectRatioFitter>,
    &Platform::TypeOf<Zub::UI::GameAspectRatioFitter::FitTarget>,
    &Platform::TypeOf<Zub::UI::BestFitText>,
    &Platform::TypeOf<Zub::UI::UITextAdjustSize>,
    &Platform::TypeOf<Zub::UI::TextSpacing>,
    // Zub.UI: the reset and effect components that scripts call.
    &Platform::TypeOf<Zub::UI::EffectRendererQueueModifier>,
    &Platform::TypeOf<Zub::UI::OpenCloseAnimation>,
    &Platform::TypeOf<Zub::UI::ResetAnimatedLineStartEndPoint>,
    &Platform::TypeOf<Zub::UI::ResetBezierStartEndPoint>,
    &Platform::TypeOf<Zub::UI::ResetEffect>,
    // The shell's own addition: the press feedback, so that a script can put it on a button it builds.
    &Platform::TypeOf<Zub::UI::ButtonScaleAnimation>,
    // Geovant. The result and its status come with the manager: its listeners receive them.
    &Platform::TypeOf<Geovant::GeovantManager>,
    &Platform::TypeOf<Geovant::GeovantResult>,
    &Platform::TypeOf<Geovant::GeovantStatus>,
    // The shell's own addition: the identity token, so that the game's KYC screen can ask for one.
    &Platform::TypeOf<Framework::Kyc>,
    // Notification.
    &Platform::TypeOf<Framework::iOSNotificationStatus>,
    // UIPipeline, with the list of its click listeners.
    &Platform::TypeOf<UIPipeline::RichHyperLink>,
    &Platform::TypeOf<UIPipeline::RichHyperLink::LinkEvent>,
    // ZLuaBridge.
    &Platform::TypeOf<ZLuaBridge::RaycastHitResult>,
    &Platform::TypeOf<ZLuaBridge::ZLuaPhysicsBridge>,
    // The records that service callbacks hand to scripts, so that scripts reach their members under their
    // own names: the sign-in outcome with the Apple credential, the app-link answer and its listener list,
    // the notification that was shown.
    &Platform::TypeOf<Framework::LoginResult>,
    &Platform::TypeOf<Framework::AppleIdCredential>,
    &Platform::TypeOf<Framework::AppLinkResult>,
    &Platform::TypeOf<Framework::AppLinkEvent>,
    &Platform::TypeOf<Framework::PendingNotificationRecord>,
    // The shell's own addition: the domain generation, so that a script can tell a rebooted domain from the
    // first one (the sample game reboots once to show that path).
    &Platform::TypeOf<Framework::GLuaEnv>,
    // The shell's own addition: what a bot started by `reelshell fleet` reports to its fleet.
    &Platform::TypeOf<Framework::FleetReport>,
};

// Engine facilities described beside their own classes rather than in the engine's common list; they
// follow that list.
const std::array<Getter, 9> kEngineTypes = {
    &Platform::TypeOf<Platform::Transform>,
    &Platform::TypeOf<Platform::UI::ButtonClickedEvent>,
    &Platform::TypeOf<Platform::Vector2Int>,
    // The immediate-mode GUI's styles (the frame-rate display's), and screenshots.
    &Platform::TypeOf<Platform::Gui::GuiStyle>,
    &Platform::TypeOf<Platform::Gui::GuiStyleState>,
    &Platform::TypeOf<Platform::Display::ScreenCapture>,
    // Easing curves and the insets that layouts (and tweens of them) use.
    &Platform::TypeOf<Platform::AnimationCurve>,
    &Platform::TypeOf<Platform::Keyframe>,
    &Platform::TypeOf<Platform::RectOffset>,
};

// The language run-time types that scripts construct and pass themselves. The map from text to text
// stands for the closed dictionary type that the analytics and URL calls take.
const std::array<Getter, 1> kRuntimeTypes = {
    &Framework::StringMapScriptType,
};

// The packages' types, after the language run-time ones. The asset-bundle package's four request types
// come with the asset, bundle and kind types that their members hand out, so that a script reaches each
// under its own name rather than as its nearest listed base.
const std::array<Getter, 28> kPackageTypes = {
    // The tween library: its entry point, the tweens, the ease and its factory, parameter sets, target-free
    // tweens, the shortcuts, the enumerations, the settings in the form scripts chain, and its component.
    &Platform::TypeOf<Platform::Motion::Tweens>,
    &Platform::TypeOf<Platform::Motion::Tween>,
    &Platform::TypeOf<Platform::Motion::Tweener>,
    &Platform::TypeOf<Platform::Motion::Sequence>,
    &Platform::TypeOf<Platform::Motion::Ease>,
    &Platform::TypeOf<Platform::Motion::EaseFactory>,
    &Platform::TypeOf<Platform::Motion::TweenParams>,
    &Platform::TypeOf<Platform::Motion::VirtualTween>,
    &Platform::TypeOf<Platform::Motion::TweenShortcuts>,
    &Platform::TypeOf<Platform::Motion::UiTweenShortcuts>,
    &Platform::TypeOf<Platform::Motion::LoopType>,
    &Platform::TypeOf<Platform::Motion::UpdateType>,
    &Platform::TypeOf<Platform::Motion::TweenType>,
    &Platform::TypeOf<Platform::Motion::RotateMode>,
    &Platform::TypeOf<ZLuaBridge::ZLuaTweenSettingsExtensions>,
    &Platform::TypeOf<Platform::Motion::TweenAnimation>,
    &Platform::TypeOf<Platform::Motion::TweenAnimation::AnimationType>,
    &Platform::TypeOf<Platform::Bundles::LoadOperation>,
    &Platform::TypeOf<Platform::Bundles::AssetRequest>,
    &Platform::TypeOf<Platform::Bundles::BundleRequest>,
    &Platform::TypeOf<Platform::Bundles::AssetBundleLoad>,
    &Platform::TypeOf<Platform::Bundles::Asset>,
    &Platform::TypeOf<Platform::Bundles::AssetBundle>,
    &Platform::TypeOf<Platform::Bundles::AssetKind>,
    // The audio package: its controller, the play-audio component and its two enumerations.
    &Platform::AudioManager::StaticType,
    &Platform::TypeOf<Platform::PlayAudio>,
    &Platform::TypeOf<Platform::AudioType>,
    &Platform::TypeOf<Platform::AudioPlayMode>,
};

// A description listed twice (or two descriptions of one name) would give scripts two answers for one
// name; the first listing wins.
void AddOnce(std::vector<const Platform::TypeInfo*>& types, const Platform::TypeInfo* type) {
    const bool listed = std::any_of(types.begin(), types.end(), [type](const Platform::TypeInfo* other) {
        return other == type || other->fullName == type->fullName;
    });
    if (!listed) {
        types.push_back(type);
    }
}

std::vector<const Platform::TypeInfo*> BuildLuaCallHost() {
    std::vector<const Platform::TypeInfo*> types;
    for (Getter getter : kShellTypes) {
        AddOnce(types, &getter());
    }
    // The engine's own facilities, after the shell's.
    for (const Platform::TypeInfo* type : Platform::EngineScriptTypes()) {
        AddOnce(types, type);
    }
    for (Getter getter : kEngineTypes) {
        AddOnce(types, &getter());
    }
    // The interface toolkit's, after the engine's.
    for (const Platform::TypeInfo* type : Platform::UI::UiScriptTypes()) {
        AddOnce(types, type);
    }
    // Clip animation, cameras with layer masks, trails and particle systems: engine facilities too.
    for (const auto& list : {Platform::AnimationScriptTypes(), Platform::CameraScriptTypes(),
                             Platform::Effects::EffectsScriptTypes()}) {
        for (const Platform::TypeInfo* type : list) {
            AddOnce(types, type);
        }
    }
    // Physics: its queries, rigid bodies, colliders, physic materials and their combine mode, raycast hits,
    // force modes, and the contacts that collision callbacks receive.
    for (const Platform::TypeInfo* type : Platform::Physics3DScriptTypes()) {
        AddOnce(types, type);
    }
    for (Getter getter : kRuntimeTypes) {
        AddOnce(types, &getter());
    }
    for (Getter getter : kPackageTypes) {
        AddOnce(types, &getter());
    }
    // The skeletal-animation runtime, and the spline package's enumerations with the path-completed event
    // that the shell's components hand out.
    for (const auto& list : {Platform::Rigs::RigScriptTypes(), Platform::Splines::SplineScriptTypes()}) {
        for (const Platform::TypeInfo* type : list) {
            AddOnce(types, type);
        }
    }
    return types;
}

template <typename F>
std::shared_ptr<const Platform::CallableSignature> SignatureOf() {
    return Platform::ValueTraits<std::function<F>>::Type().signature;
}

bool ShownDespiteFilter(std::string_view fullName) {
    return std::find(kShownDespiteFilter.begin(), kShownDespiteFilter.end(), fullName) !=
           kShownDespiteFilter.end();
}

bool IsScriptVisible(const Platform::TypeInfo* type) {
    return !ZLuaTypeManifest::IsExcluded(type) || ShownDespiteFilter(type->fullName);
}

// The manifest's types by full name, and every dotted prefix of those names as a namespace.
class ManifestTypeSource final : public ZLua::ScriptTypeSource {
  public:
    ManifestTypeSource(const std::vector<const Platform::TypeInfo*>& listed,
                       const std::vector<std::shared_ptr<const Platform::CallableSignature>>& callables) {
        for (const Platform::TypeInfo* type : listed) {
            if (!IsScriptVisible(type)) {
                continue;
            }
            types_.emplace(type->fullName, type);
            AddNamespaces(type->fullName);
        }
        // The declared callable types, so that a script can name one for zlua.to_delegate (and so keep
        // the very callable it added to an event, to remove it later).
        for (const auto& signature : callables) {
            types_.emplace(signature->fullName, &ZLua::ZLuaFunctions::CallableType(*signature));
        }
        // The open generic definitions, for zlua.make_generic_type to close into the types above.
        for (const Platform::TypeInfo* definition : ZLua::GenericTypeDefinitions::All()) {
            types_.emplace(definition->fullName, definition);
            AddNamespaces(definition->fullName);
        }
        namespaces_.emplace("System");
    }

    const Platform::TypeInfo* Find(std::string_view fullName) const override {
        const auto found = types_.find(fullName);
        return found == types_.end() ? nullptr : found->second;
    }

    bool IsNamespace(std::string_view prefix) const override { return namespaces_.contains(prefix); }

  private:
    void AddNamespaces(std::string_view fullName) {
        for (size_t dot = fullName.find('.'); dot != std::string_view::npos;
             dot = fullName.find('.', dot + 1)) {
            namespaces_.emplace(fullName.substr(0, dot));
        }
    }

    std::map<std::string, const Platform::TypeInfo*, std::less<>> types_;
    std::set<std::string, std::less<>> namespaces_;
};

}  // namespace

const std::vector<const Platform::TypeInfo*>& ZLuaTypeManifest::LuaCallHost() {
    static const std::vector<const Platform::TypeInfo*> types = BuildLuaCallHost();
    return types;
}

const std::vector<std::shared_ptr<const Platform::CallableSignature>>& ZLuaTypeManifest::HostCallLua() {
    static const std::vector<std::shared_ptr<const Platform::CallableSignature>> signatures = [] {
        using Framework::StringMap;
        std::vector<std::shared_ptr<const Platform::CallableSignature>> list = {
            SignatureOf<void()>(),
            SignatureOf<void(int)>(),
            SignatureOf<void(int, int)>(),
            SignatureOf<void(int, const std::string&)>(),
            SignatureOf<void(int, const std::string&, const std::string&)>(),
            SignatureOf<void(bool)>(),
            SignatureOf<void(Platform::Ref<Platform::GameObject>, int)>(),
            SignatureOf<void(const std::string&, const StringMap&)>(),
            SignatureOf<void(const StringMap&)>(),
            SignatureOf<void(const std::string&)>(),
            SignatureOf<void(std::shared_ptr<Geovant::GeovantResult>)>(),
            SignatureOf<void(int, std::shared_ptr<Framework::LoginResult>)>(),
            SignatureOf<void(const std::string&, const std::string&)>(),
            SignatureOf<void(std::shared_ptr<Framework::AppLinkResult>)>(),
            SignatureOf<void(std::shared_ptr<Framework::PendingNotificationRecord>)>(),
        };
        // The engine's and the interface's callables that the list does not have yet, compared by full
        // name.
        std::vector<std::shared_ptr<const Platform::CallableSignature>> more =
            Platform::EngineScriptCallables();
        for (auto& signature : Platform::UI::UiScriptCallables()) {
            more.push_back(std::move(signature));
        }
        for (auto& signature : Platform::Rigs::RigScriptCallables()) {
            more.push_back(std::move(signature));
        }
        for (auto& signature : Framework::Widgets::WidgetScriptCallables()) {
            more.push_back(std::move(signature));
        }
        for (const auto& signature : more) {
            const bool listed = std::any_of(list.begin(), list.end(), [&signature](const auto& other) {
                return other->fullName == signature->fullName;
            });
            if (!listed) {
                list.push_back(signature);
            }
        }
        return list;
    }();
    return signatures;
}

bool ZLuaTypeManifest::IsExcluded(const Platform::TypeInfo* type) {
    return type != nullptr && IsExcluded(type->fullName);
}

bool ZLuaTypeManifest::IsExcluded(std::string_view fullName) {
    if (fullName.empty()) {
        return false;
    }
    return std::any_of(Exclude.begin(), Exclude.end(), [fullName](std::string_view entry) {
        return fullName.find(entry) != std::string_view::npos;
    });
}

std::vector<const Platform::TypeInfo*> ZLuaTypeManifest::ScriptVisibleTypes() {
    std::vector<const Platform::TypeInfo*> types;
    std::copy_if(LuaCallHost().begin(), LuaCallHost().end(), std::back_inserter(types), &IsScriptVisible);
    return types;
}

std::shared_ptr<const ZLua::ScriptTypeSource> ZLuaTypeManifest::TypeSource() {
    static const std::shared_ptr<const ZLua::ScriptTypeSource> source =
        std::make_shared<const ManifestTypeSource>(LuaCallHost(), HostCallLua());
    return source;
}
