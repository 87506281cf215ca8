// The type manifest: its name filter, the host types it lists and offers, the callable types it declares,
// and the descriptions of the shell's classes that scripts call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/z_lua_delegate_keeper.h"
#include "app/z_lua_type_manifest.h"
#include "boot/app_info_script_type.h"
#include "boot/version_manager_script_type.h"
#include "compliance/location_script_type.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "network/network_manager.h"
#include "network/vx_tcp_network_script_type.h"
#include "network/web_tcp_network_script_type.h"
#include "platform/engine/type_builder.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "util/file_util_script_type.h"
#include "util/logger.h"
#include "util/logger_script_type.h"
#include "util/string_map_script_type.h"
#include "util/url_util_script_type.h"

using Platform::FieldKind;
using Platform::HostRef;
using Platform::MemberInfo;
using Platform::MethodInfo;
using Platform::TypeInfo;
using Platform::Value;
using testing::ElementsAreArray;

namespace {

// The `marshalAs` value expected on the connection's byte parameters; a parameter without the mark
// holds 0. ConnectionBytesCrossAsLuaStrings checks both.
constexpr int MARSHAL_BYTES = 2;

// The shell's types in the manifest's order, by the names scripts use.
const std::vector<std::string> kShellTypeNames = {
    "ActionCollisionTrigger",
    "ActionTriggerTrigger",
    "EngineExtensionMethods",
    "AnalyticsAdjust",
    "AnalyticsAppsFlyer",
    "AnalyticsFirebase",
    "CustomService",
    "Iap",
    "Logger",
    "LoggerHelper",
    "LoggerHelper.LOG_TYPE",
    "LoginApple",
    "LoginFacebook",
    "LoginGoogle",
    "PushFirebase",
    "PushNotificationManager",
    "ReportCenter",
    "RippleEffect",
    "Share",
    "ZubDeepLink",
    "ZubDeepLink.UrlEvent",
    "HUDFPS",
    "SimpleRippleEffectController",
    "Framework.AppInfo",
    "Framework.CrossPlatform",
    "Framework.DeviceInfo",
    "Framework.DownloadManager",
    "Framework.FileUtil",
    "Framework.Location",
    "Framework.Location.GpsFix",
    "Framework.ResManager",
    "Framework.UIUpdate",
    "Framework.UrlUtil",
    "Framework.VersionManager",
    "Framework.Network.VxTcpNetwork",
    "Framework.Network.NetworkManager",
    "Framework.Network.Vpn",
    "Framework.Network.WebTcpNetwork",
    "Zub.UI.DisplayAdapter",
    "Zub.UI.GameAspectRatioFitter.FitMode",
    "Zub.UI.JumpingNumberTextComponent",
    "Zub.UI.JumpingNumberTextComponent.AlignMode",
    "Zub.UI.UIGray",
    "Zub.UI.RichLabel_Custom",
    "Zub.UI.GameAspectRatioFitter",
    "Zub.UI.GameAspectRatioFitter.FitTarget",
    "Zub.UI.BestFitText",
    "Zub.UI.UITextAdjustSize",
    "Zub.UI.TextSpacing",
    "Zub.UI.EffectRendererQueueModifier",
    "Zub.UI.OpenCloseAnimation",
    "Zub.UI.ResetAnimatedLineStartEndPoint",
    "Zub.UI.ResetBezierStartEndPoint",
    "Zub.UI.ResetEffect",
    "Zub.UI.ButtonScaleAnimation",
    "Geovant.GeovantManager",
    "Geovant.GeovantResult",
    "Geovant.GeovantStatus",
    "Kyc",
    "Notification.iOSNotificationStatus",
    "UIPipeline.RichHyperLink",
    "UIPipeline.RichHyperLink.LinkEvent",
    "ZLuaBridge.RaycastHitResult",
    "ZLuaBridge.ZLuaPhysicsBridge",
    "LoginResult",
    "Framework.AppleIdCredential",
    "Facebook.AppLinkResult",
    "LoginFacebook.AppLinkEvent",
    "Engine.Notifications.PendingNotification",
};

// The runtime's own spelling of a generic type: the number of type arguments after the backtick,
// then the arguments in brackets. Lookups compare the whole text, so spacing and order have to
// stay exactly like this.
const char* const kStringMapName = "System.Collections.Generic.Dictionary`2[System.String,System.String]";

// Searches the full list, not the type source, so it also finds types the filter would hide from
// scripts. It returns a reference and therefore can't use gtest's ASSERT macros, which need a void
// function; the exception ends the calling test as a failure instead.
const TypeInfo& Listed(const std::string& fullName) {
    for (const TypeInfo* type : ZLuaTypeManifest::LuaCallHost()) {
        if (type->fullName == fullName) {
            return *type;
        }
    }
    throw std::runtime_error("not listed: " + fullName);
}

// Looks a method up where the test relies on there being a single overload. None or several both
// throw, so a newly added overload shows up here instead of a test quietly calling whichever comes
// first.
const MethodInfo& OnlyMethod(const TypeInfo& type, const std::string& name, bool isStatic) {
    const std::vector<const MethodInfo*> found = type.FindMethods(name, isStatic);
    if (found.size() != 1) {
        // The count in the message tells a missing or misspelt name (0) from an added overload (2
        // or more).
        throw std::runtime_error(type.fullName + "." + name + ": " + std::to_string(found.size()) +
                                 " overloads");
    }
    return *found.front();
}

// Static members take a null instance. The arguments are a plain list in call order, already in
// the kinds the binding uses: integers as int64_t, text as std::string.
Value CallStatic(const TypeInfo& type, const std::string& name, std::vector<Value> args) {
    return OnlyMethod(type, name, true).invoke(nullptr, args);
}

// `std::monostate` is how nil crosses in either direction: a missing result and a cleared property
// both look like this.
bool IsNil(const Value& value) {
    return std::holds_alternative<std::monostate>(value);
}

// The value's alternative T; a value of another kind fails the test with the kind it holds.
template <typename T>
T As(const Value& value) {
    // The kind must match exactly; there is no conversion, so asking for a bool when an int64_t is
    // held is a failure.
    if (const T* held = std::get_if<T>(&value)) {
        return *held;
    }
    // ADD_FAILURE marks the test as failed but doesn't stop it. The caller goes on with a default
    // value, so one wrong kind may bring further failed comparisons after it; the first message is
    // the one to read.
    ADD_FAILURE() << "value holds " << Platform::ValueKindName(value);
    return T{};
}

TEST(ZLuaTypeManifestFilter, MatchesEntriesAsOrdinalSubstrings) {
    struct Case {
        std::string fullName;
        bool excluded;
    };
    // The match goes one way: an entry has to occur inside the type's name.
    // `Framework.Network.VxTcpNetwork` passes because neither `Framework.Network.VxNetworkBase`
    // nor `Framework.Network.VxNetworkEvt` occurs in it, although they share a long beginning.
    // `WebTcpNetwork` is matched here, yet the type source still offers it, which
    // OffersEveryListedTypeTheFilterLetsThroughAndWebTcpNetwork checks.
    const std::vector<Case> cases = {
        {"Framework.Network.VxNetworkBase", true},
        {"Google.Sign.SignInClient", true},            // a namespace that starts with an entry
        {"Vendor.Google.Client", true},                // an entry anywhere in the name
        {"Framework.Network.StreamBufferPool", true},  // an entry followed by more text
        {"Framework.Network.SocketCrypto", true},
        {"Framework.Network.VxTcpNetwork", false},
        {"LoginGoogle", false},               // "Google." needs its dot
        {"google.Sign.SignInClient", false},  // ordinal: letter case counts
        {"Framework.Network.WebTcpNetwork", true},
        {"Framework.VersionManager", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZLuaTypeManifest::IsExcluded(c.fullName), c.excluded) << c.fullName;
    }
}

TEST(ZLuaTypeManifestFilter, TypesWithoutFullNameAreNotExcluded) {
    // The cast names the overload that takes a description. A null description and one without a
    // name both count as not excluded, so callers can ask before they have checked either.
    EXPECT_FALSE(ZLuaTypeManifest::IsExcluded(static_cast<const TypeInfo*>(nullptr)));
    TypeInfo unnamed;
    EXPECT_FALSE(ZLuaTypeManifest::IsExcluded(&unnamed));
    // With a name set, the description is judged by the same substring rule as plain text.
    TypeInfo hidden;
    hidden.fullName = "Framework.Define";
    EXPECT_TRUE(ZLuaTypeManifest::IsExcluded(&hidden));
}

TEST(ZLuaTypeManifestFilter, HoldsTheFortyThreeEntriesInOrder) {
    // Empty strings stand for the class names of the packages' inner layers, checked separately.
    const std::vector<std::string> expected = {
        "AIHelpAndroidCore",
        "AIHelpiOSCore",
        "AIHelpCore",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "MemoryLeakDetecter",
        "DebugUILine",
        "ClassObjectPool",
        "PoolComponent",
        "",
        "",
        "Exporter",
        "AIHelp.",
        "Google.",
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
    const std::span<const std::string_view> entries = ZLuaTypeManifest::ExcludedNames();
    // Both sizes are asserted before the loop, because the loop indexes `expected` with positions
    // from `entries`; lists of different length would read past the end.
    ASSERT_EQ(entries.size(), 43u);
    ASSERT_EQ(expected.size(), 43u);
    // Collects the entries to prove that none is repeated: as the size is 43, the set must end
    // with 43 as well.
    std::set<std::string_view> distinct;
    for (size_t i = 0; i < entries.size(); ++i) {
        distinct.insert(entries[i]);
        if (!expected[i].empty()) {
            EXPECT_EQ(entries[i], expected[i]) << "entry " << i;
            continue;
        }
        // A package class: a qualified name of the engine's packages, never one of the shell's types.
        EXPECT_TRUE(entries[i].starts_with("Engine.")) << "entry " << i << ": " << entries[i];
        // Searches in the filter's own direction, entry inside type name. An entry found in one of
        // these names would take that type away from scripts, so this loop guards the shell's
        // types against an entry that is too broad.
        for (const std::string& shellType : kShellTypeNames) {
            EXPECT_EQ(shellType.find(entries[i]), std::string::npos) << entries[i] << " hides " << shellType;
        }
    }
    EXPECT_EQ(distinct.size(), entries.size());
}

TEST(ZLuaTypeManifestLists, ListTheShellTypesInOrderUnderTheirScriptNames) {
    const std::vector<const TypeInfo*>& listed = ZLuaTypeManifest::LuaCallHost();
    // The list may be longer than the shell's names, since engine types and the dictionary are
    // listed as well. Only the first part is compared, and the assertion keeps the indexing below
    // in range.
    ASSERT_GE(listed.size(), kShellTypeNames.size());
    std::vector<std::string> names;
    for (size_t i = 0; i < kShellTypeNames.size(); ++i) {
        names.push_back(listed[i]->fullName);
    }
    // Compares order as well as content, so a new shell type has to be added at the same position
    // here and in the manifest.
    EXPECT_THAT(names, ElementsAreArray(kShellTypeNames));
    // The dictionary scripts build for the analytics and URL calls is listed too.
    EXPECT_NO_THROW(Listed(kStringMapName));
    // Listing the same description twice would give scripts two names for one type.
    std::set<const TypeInfo*> distinct(listed.begin(), listed.end());
    EXPECT_EQ(distinct.size(), listed.size());
}

TEST(ZLuaTypeManifestLists, OffersEveryListedTypeTheFilterLetsThroughAndWebTcpNetwork) {
    const auto source = ZLuaTypeManifest::TypeSource();
    ASSERT_TRUE(source);
    for (const TypeInfo* type : ZLuaTypeManifest::LuaCallHost()) {
        // A type without a name would pass the filter and could not be looked up, so the rest of
        // the loop depends on this.
        ASSERT_FALSE(type->fullName.empty());
        // The rule the source follows: a listed type is offered unless the filter matches it, with
        // one type let through by name.
        const bool shown =
            !ZLuaTypeManifest::IsExcluded(type) || type->fullName == "Framework.Network.WebTcpNetwork";
        // Find has to return the very description from the list, compared by address, and null for
        // a hidden type, not a copy or an empty description.
        EXPECT_EQ(source->Find(type->fullName), shown ? type : nullptr) << type->fullName;
    }
    // The one listed type the filter matches: scripts construct this connection class themselves.
    EXPECT_TRUE(ZLuaTypeManifest::IsExcluded("Framework.Network.WebTcpNetwork"));
    EXPECT_NE(source->Find("Framework.Network.WebTcpNetwork"), nullptr);
}

TEST(ZLuaTypeManifestLists, KeepsTheConnectionCipherAndTheConnectionCoreHidden) {
    const auto source = ZLuaTypeManifest::TypeSource();
    // `ZLuaTypeManifest` is among the names as well, so scripts can't reach the list that decides
    // what they may reach.
    for (const char* hidden :
         {"Framework.Network.SocketCrypto", "Framework.Network.VxNetworkBase",
          "Framework.Network.StreamBuffer", "Framework.ResDownloadRequest", "ZLuaTypeManifest"}) {
        EXPECT_EQ(source->Find(hidden), nullptr) << hidden;
    }
    // Nor does any member of a connection lead to the cipher.
    for (const char* name : {"Framework.Network.VxTcpNetwork", "Framework.Network.WebTcpNetwork"}) {
        // Follows the chain of bases, because a script can use inherited members too.
        // `WebTcpNetwork` has `VxTcpNetwork` as its base, so the second name covers its own
        // members and then those of the base again.
        for (const TypeInfo* t = &Listed(name); t != nullptr; t = t->base) {
            for (const MemberInfo& member : t->members) {
                // Both the name and the type are looked at: a harmlessly named property whose type
                // is the cipher would expose it just as well. For methods the result type plays
                // the same part.
                EXPECT_EQ(member.type.FullName().find("Crypto"), std::string::npos) << member.name;
                EXPECT_EQ(member.name.find("Crypto"), std::string::npos);
            }
            for (const MethodInfo& method : t->methods) {
                EXPECT_EQ(method.name.find("Crypto"), std::string::npos);
                EXPECT_EQ(method.result.FullName().find("Crypto"), std::string::npos) << method.name;
            }
        }
    }
}

TEST(ZLuaTypeManifestLists, SourceFindsTypesByExactNameAndNamespacesByDottedPrefix) {
    const auto source = ZLuaTypeManifest::TypeSource();
    // Compared by address with TypeOf, which shows that the source hands out the description that
    // native code uses for the same class.
    EXPECT_EQ(source->Find("Framework.AppInfo"), &Platform::TypeOf<Framework::AppInfo>());
    EXPECT_EQ(source->Find("Logger"), &Platform::TypeOf<Framework::Logger>());
    EXPECT_EQ(source->Find("Framework.Location.GpsFix"), &Platform::TypeOf<Framework::Location::GpsFix>());
    // The match is exact in both directions: a shortened name, one with a trailing dot, one
    // without its namespace and one in another letter case all find nothing.
    for (const char* absent :
         {"Framework", "framework.AppInfo", "Framework.AppInf", "Framework.AppInfo.", "AppInfo", ""}) {
        EXPECT_EQ(source->Find(absent), nullptr) << absent;
    }
    struct Case {
        const char* prefix;
        bool isNamespace;
    };
    // A prefix counts as a namespace when some offered name goes on with a dot right after it.
    // `Frame` fails because `work` follows, `Logger` because `LoggerHelper` goes on without a dot,
    // and `Framework.AppInfo` because no type is nested in it. `LoggerHelper` passes through
    // `LoggerHelper.LOG_TYPE`, and `System` through the dictionary's name. A name can thus be a
    // type and a namespace at once, as `Framework.Location` is.
    const std::vector<Case> cases = {
        {"Framework", true},
        {"Framework.Network", true},
        {"Framework.Location", true},  // the outer type of a nested one
        {"LoggerHelper", true},
        {"System.Collections.Generic", true},
        {"System", true},
        {"Frame", false},
        {"Framework.", false},
        {"Framework.AppInfo", false},
        {"Logger", false},
        {"Zub.UI", true},
        {"Zub.UI.GameAspectRatioFitter", true},
        {"Zub.U", false},
        {"UIPipeline.RichHyperLink.LinkEvent", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source->IsNamespace(c.prefix), c.isNamespace) << c.prefix;
    }
}

TEST(ZLuaTypeManifestLists, DeclareTheCallableTypesByTheirFullNames) {
    std::vector<std::string> names;
    // Collects the signatures' names in list order, and the comparison below is ordered too, so
    // moving an entry fails the test just as removing one does.
    for (const auto& signature : ZLuaTypeManifest::HostCallLua()) {
        names.push_back(signature->fullName);
    }
    // The dictionary's name stands inside the brackets of the callables that take one, so it is
    // joined in here rather than spelled out three times.
    const std::string map = kStringMapName;
    EXPECT_THAT(names, ElementsAreArray(std::vector<std::string>{
                           "System.Action",
                           "System.Action`1[System.Int32]",
                           "System.Action`2[System.Int32,System.Int32]",
                           "System.Action`2[System.Int32,System.String]",
                           "System.Action`3[System.Int32,System.String,System.String]",
                           "System.Action`1[System.Boolean]",
                           "System.Action`2[Engine.GameObject,System.Int32]",
                           "System.Action`2[System.String," + map + "]",
                           "System.Action`1[" + map + "]",
                           "System.Action`1[System.String]",
                           "System.Action`1[Geovant.GeovantResult]",
                           "System.Action`2[System.Int32,LoginResult]",
                           "System.Action`2[System.String,System.String]",
                           "System.Action`1[Facebook.AppLinkResult]",
                           "System.Action`1[Engine.Notifications.PendingNotification]",
                           "System.Action`1[Engine.Vector2]",
                           "System.Action`1[Engine.Rigs.RigTrackEntry]",
                           "System.Action`2[Engine.Rigs.RigTrackEntry,Engine.Rigs.RigEvent]",
                           "System.Action`3[Engine.Vector2Int,Engine.Vector2Int,System.Boolean]",
                       }));
    // The keeper is asked by name and knows more than the list above:
    // `System.Func`1[System.Boolean]` and `System.Action`1[System.Byte[]]`, for instance, are kept
    // without being declared there. Asking for an unknown signature gives false, as for
    // `System.Decimal`.
    EXPECT_TRUE(ZLuaDelegateKeeper::Keeps("System.Action`1[System.Boolean]"));
    EXPECT_TRUE(ZLuaDelegateKeeper::Keeps("System.Func`1[System.Boolean]"));
    EXPECT_TRUE(ZLuaDelegateKeeper::Keeps("System.Action`1[" + map + "]"));
    EXPECT_TRUE(ZLuaDelegateKeeper::Keeps("System.Action`3[System.Object,System.Int32,System.String]"));
    EXPECT_TRUE(ZLuaDelegateKeeper::Keeps("System.Action`1[System.Byte[]]"));
    EXPECT_TRUE(ZLuaDelegateKeeper::Keeps("System.Action`1[Geovant.GeovantResult]"));
    EXPECT_FALSE(ZLuaDelegateKeeper::Keeps("System.Action`1[System.Decimal]"));
    EXPECT_FALSE(ZLuaDelegateKeeper::Keeps(""));
    EXPECT_TRUE(ZLuaDelegateKeeper::Keeps("System.Action`1[Engine.Collider]"));
    EXPECT_TRUE(ZLuaDelegateKeeper::Keeps("System.Action`1[Engine.Collision]"));
    EXPECT_TRUE(
        ZLuaDelegateKeeper::Keeps("System.Action`3[Engine.Vector2Int,Engine.Vector2Int,System.Boolean]"));
    // The tween library's getter and setter for each value type it animates through such a pair.
    for (const char* type :
         {"System.Double", "System.Int32", "System.Int64", "System.Single", "System.String", "System.UInt32",
          "System.UInt64", "Engine.Color", "Engine.Quaternion", "Engine.Rect", "Engine.RectOffset",
          "Engine.Vector2", "Engine.Vector3", "Engine.Vector4"}) {
        // A tween reads its value through the Func and writes it through the Action, so a value
        // type is usable only with both. The 14 types make 28 names.
        EXPECT_TRUE(ZLuaDelegateKeeper::Keeps(std::string("System.Func`1[") + type + "]")) << type;
        EXPECT_TRUE(ZLuaDelegateKeeper::Keeps(std::string("System.Action`1[") + type + "]")) << type;
    }
    // A fixed total, so that a signature added to or dropped from the keeper is noticed even if no
    // line above names it. It has to be raised or lowered together with the keeper.
    EXPECT_EQ(ZLuaDelegateKeeper::Count(), 41u);
}

// The physics facilities scripts drive directly, offered under their engine names, with the enumerations'
// numeric values as the engine gives them.
TEST(ZLuaTypeManifestLists, OfferThePhysicsFacilities) {
    const auto source = ZLuaTypeManifest::TypeSource();
    // Asked through the type source rather than the list, so the check also covers the filter:
    // none of these names may contain an excluded entry.
    for (const char* name :
         {"Engine.Physics", "Engine.Rigidbody", "Engine.Collider", "Engine.BoxCollider",
          "Engine.SphereCollider", "Engine.CapsuleCollider", "Engine.MeshCollider", "Engine.PhysicMaterial",
          "Engine.PhysicMaterialCombine", "Engine.RaycastHit", "Engine.ForceMode", "Engine.Collision",
          "Engine.ContactPoint", "Engine.Ray", "Engine.QueryTriggerInteraction"}) {
        EXPECT_NE(source->Find(name), nullptr) << name;
    }
    using Entries = std::vector<std::pair<std::string, int64_t>>;
    // Turns an enumeration's entries into name and value pairs in the order they are described, so
    // one comparison covers names, values, order and the absence of extra entries.
    auto entries = [](const TypeInfo& type) {
        Entries out;
        for (const auto& entry : type.enumEntries) {
            out.emplace_back(entry.name, entry.value);
        }
        return out;
    };
    // The numbers don't follow the order of the entries: `Acceleration` comes second and is 5.
    // They must be written out one by one in the description and can't be counted up from 0.
    EXPECT_EQ(entries(Listed("Engine.ForceMode")),
              (Entries{{"Force", 0}, {"Acceleration", 5}, {"Impulse", 1}, {"VelocityChange", 2}}));
    EXPECT_EQ(entries(Listed("Engine.PhysicMaterialCombine")),
              (Entries{{"Average", 0}, {"Multiply", 1}, {"Minimum", 2}, {"Maximum", 3}}));
    EXPECT_EQ(entries(Listed("Engine.QueryTriggerInteraction")),
              (Entries{{"UseGlobal", 0}, {"Ignore", 1}, {"Collide", 2}}));
}

// What each description must offer scripts: the member, where it lives and how it crosses.
TEST(ZLuaTypeManifestDescriptions, OfferTheMembersScriptsCall) {
    // Says which lookup the loop below uses for a row. Static fields and static properties are
    // told apart; an instance member is a `Property` here whether or not a field lies behind it.
    enum class Where { StaticProperty, StaticField, StaticMethod, Method, Property };
    struct Case {
        const char* type;
        const char* member;
        Where where;
        FieldKind kind;  // property/field type, or method result
        // Left out in the rows for methods, where it isn't looked at. For a property the default
        // means read-only, and the loop checks that a setter is absent just as strictly as that
        // one is present.
        bool writable = false;
    };
    // One row for each member to be pinned; it need not cover a type completely. The kind is the
    // declared one, so a result that may also be nil keeps its own kind: `TryGetFreshGpsFix` is a
    // Struct here, though without a fix the call returns nil.
    const std::vector<Case> cases = {
        {"Framework.AppInfo", "Channel", Where::StaticProperty, FieldKind::Enum, true},
        {"Framework.AppInfo", "ChannelName", Where::StaticProperty, FieldKind::String, true},
        {"Framework.AppInfo", "MarketLink", Where::StaticProperty, FieldKind::String, true},
        {"Framework.AppInfo", "IsOfficial", Where::StaticProperty, FieldKind::Bool, true},
        {"Framework.AppInfo", "EnabledAnalytics", Where::StaticProperty, FieldKind::Enum, true},
        {"Framework.AppInfo", "Identifier", Where::StaticProperty, FieldKind::String, true},
        {"Framework.AppInfo", "Initialize", Where::StaticMethod, FieldKind::Void},
        {"Framework.VersionManager", "AppVersion", Where::StaticProperty, FieldKind::String, false},
        {"Framework.VersionManager", "ResVersion", Where::StaticProperty, FieldKind::Int, false},
        {"Framework.VersionManager", "IsGameReview", Where::StaticProperty, FieldKind::Bool, false},
        {"Framework.VersionManager", "ScEnabled", Where::StaticProperty, FieldKind::Bool, true},
        {"Framework.VersionManager", "ServerCode", Where::StaticProperty, FieldKind::String, true},
        {"Framework.VersionManager", "ExtractManifestHash", Where::StaticMethod, FieldKind::String},
        {"Framework.VersionManager", "CheckIsNewVersion", Where::StaticMethod, FieldKind::Bool},
        {"Logger", "sceneName", Where::StaticField, FieldKind::String, true},
        {"Logger", "OpenLog", Where::StaticField, FieldKind::Bool, true},
        {"Logger", "useMemory", Where::StaticProperty, FieldKind::String, false},
        {"Logger", "LogError", Where::StaticMethod, FieldKind::Void},
        {"LoggerHelper", "Instance", Where::StaticProperty, FieldKind::Object, false},
        {"LoggerHelper", "LogToMainThread", Where::Method, FieldKind::Void},
        {"LoggerHelper", "MOnShowLoggerError", Where::Property, FieldKind::Callable, true},
        {"Framework.Location", "SrcRegionCode", Where::StaticProperty, FieldKind::String, true},
        {"Framework.Location", "IsGpsAcquiring", Where::StaticProperty, FieldKind::Bool, false},
        {"Framework.Location", "TryGetFreshGpsFix", Where::StaticMethod, FieldKind::Struct},
        {"Framework.UIUpdate", "Instance", Where::StaticProperty, FieldKind::Object, false},
        {"Framework.UIUpdate", "SetProgress", Where::Method, FieldKind::Void},
        {"Framework.UIUpdate", "EnableDebugLog", Where::StaticMethod, FieldKind::Void},
        {"Framework.DownloadManager", "DownloadBundleAsync", Where::StaticMethod, FieldKind::Object},
        {"Framework.DownloadManager", "GetBundleSize", Where::StaticMethod, FieldKind::Int},
        {"Framework.CrossPlatform", "ReadFile", Where::StaticMethod, FieldKind::String},
        {"Framework.FileUtil", "ReadAllBytes", Where::StaticMethod, FieldKind::Bytes},
        {"Framework.FileUtil", "GetAllFilesInFolder", Where::StaticMethod, FieldKind::List},
        {"Framework.UrlUtil", "ParseUrlQuery", Where::StaticMethod, FieldKind::Object},
        {"ReportCenter", "Report2Bi", Where::StaticMethod, FieldKind::Void},
        {"RippleEffect", "Emit", Where::Method, FieldKind::Void},
        {"RippleEffect", "dropInterval", Where::Property, FieldKind::Float, true},
        {"RippleEffect", "RipplePoint", Where::Property, FieldKind::Struct, true},
        {"RippleEffect", "waveform", Where::Property, FieldKind::List, true},
        {"SimpleRippleEffectController", "Activate", Where::Method, FieldKind::Void},
        {"SimpleRippleEffectController", "IsFinished", Where::Property, FieldKind::Bool, true},
        {"AnalyticsAppsFlyer", "ConversionData", Where::StaticProperty, FieldKind::String, false},
        {"CustomService", "Inited", Where::StaticProperty, FieldKind::Bool, false},
        {"Framework.Network.NetworkManager", "Instance", Where::StaticProperty, FieldKind::Object, false},
        {"Framework.Network.NetworkManager", "CreateConnection", Where::Method, FieldKind::Object},
        {"Framework.Network.NetworkManager", "SocketList", Where::Property, FieldKind::List, false},
        {"Framework.Network.VxTcpNetwork", "Connect", Where::Method, FieldKind::Void},
        {"Framework.Network.VxTcpNetwork", "IsConnect", Where::Method, FieldKind::Bool},
        {"Framework.Network.VxTcpNetwork", "MStatus", Where::Property, FieldKind::Enum, false},
        {"Framework.Network.VxTcpNetwork", "OnConnect", Where::Property, FieldKind::Callable, true},
        {"Framework.Network.VxTcpNetwork", "OnClosed1", Where::Property, FieldKind::Callable, true},
        {"Framework.Network.VxTcpNetwork", "ReceivePkgHandle", Where::Property, FieldKind::Callable, true},
        {"Framework.Network.VxTcpNetwork", "GTickConut", Where::Property, FieldKind::Int, true},
        {"Framework.Network.VxTcpNetwork", "GTickTime", Where::Property, FieldKind::Int, true},
        {"Framework.Network.WebTcpNetwork", "SendMessage", Where::Method, FieldKind::Void},
        {"Framework.Network.Vpn", "IsConnected", Where::StaticMethod, FieldKind::Bool},
        {"Zub.UI.JumpingNumberTextComponent", "SetNumber", Where::Method, FieldKind::Void},
        {"Zub.UI.JumpingNumberTextComponent", "SetNumberRightAlign", Where::Method, FieldKind::Void},
        {"Zub.UI.JumpingNumberTextComponent", "SetGrey", Where::Method, FieldKind::Void},
        {"Zub.UI.JumpingNumberTextComponent", "RollFadeout", Where::Method, FieldKind::Bool},
        {"Zub.UI.JumpingNumberTextComponent", "Numbers", Where::Property, FieldKind::List, true},
        {"Zub.UI.JumpingNumberTextComponent", "rollingDuration", Where::Property, FieldKind::Float, true},
        {"Zub.UI.JumpingNumberTextComponent", "NumberSize", Where::Property, FieldKind::Struct, true},
        {"Zub.UI.JumpingNumberTextComponent", "OnComplete1", Where::Property, FieldKind::Callable, true},
        {"Zub.UI.JumpingNumberTextComponent", "alignMode", Where::Property, FieldKind::Enum, true},
        {"Zub.UI.UIGray", "SetGray", Where::Method, FieldKind::Void},
        {"Zub.UI.UIGray", "IsGray", Where::Property, FieldKind::Bool, true},
        {"Zub.UI.UIGray", "targets", Where::Property, FieldKind::List, true},
        {"Zub.UI.UIGray", "grayMaterial", Where::Property, FieldKind::Object, true},
        {"Geovant.GeovantManager", "NewSessionId", Where::StaticMethod, FieldKind::String},
        {"Geovant.GeovantManager", "SubmitAppLocation", Where::StaticMethod, FieldKind::Void},
        {"Geovant.GeovantManager", "GetLocationPermissionState", Where::StaticMethod, FieldKind::Int},
        {"Geovant.GeovantManager", "IsWebGLRuntime", Where::StaticProperty, FieldKind::Bool, false},
        {"Geovant.GeovantResult", "status", Where::Property, FieldKind::Enum, true},
        {"Geovant.GeovantResult", "IsSuccess", Where::Property, FieldKind::Bool, false},
        {"Kyc", "GenerateToken", Where::StaticMethod, FieldKind::String},
        {"ActionCollisionTrigger", "OnEnter", Where::Property, FieldKind::Callable, true},
        {"ActionCollisionTrigger", "OnStay", Where::Property, FieldKind::Callable, true},
        {"ActionCollisionTrigger", "OnExit", Where::Property, FieldKind::Callable, true},
        {"ActionTriggerTrigger", "OnEnter", Where::Property, FieldKind::Callable, true},
        {"ActionTriggerTrigger", "OnExit", Where::Property, FieldKind::Callable, true},
        {"ZLuaBridge.ZLuaPhysicsBridge", "Raycast", Where::StaticMethod, FieldKind::Object},
        {"ZLuaBridge.RaycastHitResult", "hit", Where::Property, FieldKind::Bool, true},
        {"ZLuaBridge.RaycastHitResult", "info", Where::Property, FieldKind::Struct, true},
        {"Engine.Physics", "gravity", Where::StaticProperty, FieldKind::Struct, true},
        {"Engine.Physics", "queriesHitTriggers", Where::StaticProperty, FieldKind::Bool, true},
        {"Engine.Physics", "RaycastAll", Where::StaticMethod, FieldKind::List},
        {"Engine.Physics", "OverlapSphere", Where::StaticMethod, FieldKind::List},
        {"Engine.Rigidbody", "velocity", Where::Property, FieldKind::Struct, true},
        {"Engine.Rigidbody", "isKinematic", Where::Property, FieldKind::Bool, true},
        {"Engine.Rigidbody", "MovePosition", Where::Method, FieldKind::Void},
        {"Engine.Collider", "isTrigger", Where::Property, FieldKind::Bool, true},
        {"Engine.Collider", "attachedRigidbody", Where::Property, FieldKind::Object, false},
        {"Engine.Collider", "sharedMaterial", Where::Property, FieldKind::Object, true},
        {"Engine.BoxCollider", "size", Where::Property, FieldKind::Struct, true},
        {"Engine.CapsuleCollider", "direction", Where::Property, FieldKind::Int, true},
        {"Engine.MeshCollider", "SetMesh", Where::Method, FieldKind::Void},
        {"Engine.PhysicMaterial", "bounceCombine", Where::Property, FieldKind::Enum, true},
        {"Engine.RaycastHit", "collider", Where::Property, FieldKind::Object, false},
        {"Engine.RaycastHit", "distance", Where::Property, FieldKind::Float, true},
        {"Engine.Collision", "contacts", Where::Property, FieldKind::List, false},
        {"Engine.Collision", "GetContact", Where::Method, FieldKind::Struct},
        {"Engine.ContactPoint", "normal", Where::Property, FieldKind::Struct, false},
        {"EngineExtensionMethods", "DOFade", Where::StaticMethod, FieldKind::Void},
        {"EngineExtensionMethods", "DOGreyFade", Where::StaticMethod, FieldKind::Void},
        {"EngineExtensionMethods", "DOColorFade", Where::StaticMethod, FieldKind::Void},
        {"EngineExtensionMethods", "DOValue", Where::StaticMethod, FieldKind::Void},
        {"Zub.UI.EffectRendererQueueModifier", "DecreaseRendererQueues", Where::Method, FieldKind::Void},
        {"Zub.UI.EffectRendererQueueModifier", "RestoreRendererQueues", Where::Method, FieldKind::Void},
        {"Zub.UI.OpenCloseAnimation", "PlayOpenAnimation", Where::Method, FieldKind::Void},
        {"Zub.UI.OpenCloseAnimation", "PlayCloseAnimation", Where::Method, FieldKind::Void},
        {"Zub.UI.OpenCloseAnimation", "OpenAnimation", Where::Property, FieldKind::Object, true},
        {"Zub.UI.OpenCloseAnimation", "CloseAudioName", Where::Property, FieldKind::String, true},
        {"Zub.UI.OpenCloseAnimation", "AnimationComponent", Where::Property, FieldKind::Object, true},
        {"Zub.UI.OpenCloseAnimation", "PlayingClose", Where::Property, FieldKind::Bool, true},
        {"Zub.UI.OpenCloseAnimation", "OnCloseCompleted1", Where::Property, FieldKind::Callable, true},
        {"Zub.UI.ResetAnimatedLineStartEndPoint", "ResetStartEndPoint", Where::Method, FieldKind::Void},
        {"Zub.UI.ResetAnimatedLineStartEndPoint", "StartPoint1", Where::Property, FieldKind::Struct, true},
        {"Zub.UI.ResetAnimatedLineStartEndPoint", "DelayStamp", Where::Property, FieldKind::Float, true},
        {"Zub.UI.ResetAnimatedLineStartEndPoint", "ONPathCompleted", Where::Property, FieldKind::Object,
         false},
        {"Zub.UI.ResetBezierStartEndPoint", "ResetStartEndPoint", Where::Method, FieldKind::Void},
        {"Zub.UI.ResetBezierStartEndPoint", "GetOnCompleteEvent", Where::Method, FieldKind::Object},
        {"Zub.UI.ResetBezierStartEndPoint", "Linear", Where::Property, FieldKind::Bool, true},
        {"Zub.UI.ResetBezierStartEndPoint", "WalkerWithSpeed", Where::Property, FieldKind::Object, true},
        {"Zub.UI.ResetEffect", "TrailRenderers", Where::Property, FieldKind::List, true},
        {"Zub.UI.ResetEffect", "RigGraphics", Where::Property, FieldKind::List, true},
    };
    for (const Case& c : cases) {
        // Adds the type and member to any failure in this round; without it the messages would
        // show the same line for every row.
        SCOPED_TRACE(std::string(c.type) + "." + c.member);
        // A type that isn't listed throws here and ends the whole test, so the rows after it are
        // not checked in that run.
        const TypeInfo& type = Listed(c.type);
        switch (c.where) {
            case Where::StaticProperty:
            case Where::StaticField: {
                const MemberInfo* member = type.FindStaticMember(c.member);
                ASSERT_NE(member, nullptr);
                // Both kinds come from the same lookup, so this comparison is what separates a
                // static field such as `Logger.sceneName` from a static property such as
                // `Logger.useMemory`.
                EXPECT_EQ(member->isField, c.where == Where::StaticField);
                EXPECT_EQ(member->type.kind, c.kind);
                EXPECT_TRUE(member->CanRead());
                EXPECT_EQ(member->CanWrite(), c.writable);
                break;
            }
            case Where::Property: {
                const MemberInfo* member = type.FindMember(c.member);
                ASSERT_NE(member, nullptr);
                EXPECT_EQ(member->type.kind, c.kind);
                // Checked in both directions: a member that became writable by accident fails just
                // like one that lost its setter.
                EXPECT_EQ(member->CanWrite(), c.writable);
                break;
            }
            case Where::StaticMethod:
            case Where::Method: {
                // Static and instance methods are looked up apart, so a method described on the
                // wrong side yields an empty list and fails at the assertion below.
                const auto overloads = type.FindMethods(c.member, c.where == Where::StaticMethod);
                ASSERT_FALSE(overloads.empty());
                // Where a name has several overloads, only the first one's result is compared, so
                // the order in which they are described matters to this check.
                EXPECT_EQ(overloads.front()->result.kind, c.kind);
                break;
            }
        }
    }
}

TEST(ZLuaTypeManifestDescriptions, ConnectionBytesCrossAsLuaStrings) {
    const TypeInfo& tcp = Listed("Framework.Network.VxTcpNetwork");
    // These two methods take one byte array each. The mark on the parameter is what lets a script
    // pass a Lua string for it; the kind alone would only say that it is bytes.
    for (const char* name : {"SendMessage", "SetTickMsgCopy"}) {
        const MethodInfo& method = OnlyMethod(tcp, name, false);
        ASSERT_EQ(method.params.size(), 1u) << name;
        EXPECT_EQ(method.params[0].type.kind, FieldKind::Bytes) << name;
        EXPECT_EQ(method.params[0].type.marshalAs, MARSHAL_BYTES) << name;
    }
    // For an event the bytes travel the other way, from the connection to the script's function,
    // so the mark sits on the parameter of the callable's signature and not on a method's
    // parameter.
    for (const char* name : {"ReceivePkgHandle", "ReceivePkgHandle1"}) {
        const MemberInfo* member = tcp.FindMember(name);
        ASSERT_NE(member, nullptr);
        // The signature is held through a pointer and only a callable member has one, so it is
        // asserted before it is followed.
        ASSERT_TRUE(member->type.signature);
        ASSERT_EQ(member->type.signature->params.size(), 1u);
        EXPECT_EQ(member->type.signature->params[0].kind, FieldKind::Bytes);
        EXPECT_EQ(member->type.signature->params[0].marshalAs, MARSHAL_BYTES);
    }
    // The annotation belongs to this member: the callable type itself stays as every other user sees it.
    EXPECT_EQ(
        Platform::ValueTraits<Framework::Network::ReceivePkgHandler>::Type().signature->params[0].marshalAs,
        0);
    // Nothing else on a connection is marked that way.
    for (const MethodInfo& method : tcp.methods) {
        for (const Platform::ParamInfo& param : method.params) {
            // The two methods checked above are skipped; every parameter of the other methods
            // described on this type must be unmarked.
            if (method.name != "SendMessage" && method.name != "SetTickMsgCopy") {
                EXPECT_EQ(param.type.marshalAs, 0) << method.name;
            }
        }
    }
}

TEST(ZLuaTypeManifestDescriptions, WebTcpNetworkIsAConnectionWithItsOwnConstructor) {
    const TypeInfo& web = Listed("Framework.Network.WebTcpNetwork");
    const TypeInfo& tcp = Listed("Framework.Network.VxTcpNetwork");
    // Compared by address: the base has to be the listed description of `VxTcpNetwork` itself,
    // since inherited members are found by following this pointer.
    EXPECT_EQ(web.base, &tcp);
    EXPECT_TRUE(web.IsSameOrSubclassOf(tcp));
    ASSERT_EQ(web.constructors.size(), 1u);
    ASSERT_EQ(web.constructors[0].params.size(), 2u);
    // Constructor arguments cross as int64_t whatever integer type the class takes. The second
    // one, 4096, comes back below as `MMaxReceiveBuffer`, which shows that the two are not
    // swapped.
    const Value created = web.constructors[0].create(std::vector<Value>{int64_t{1024}, int64_t{4096}});
    const auto* ref = std::get_if<HostRef>(&created);
    ASSERT_NE(ref, nullptr);
    // The new object must be labelled with the derived description; labelled as its base, it would
    // lose what the derived one adds.
    EXPECT_EQ(ref->type, &web);
    // The object is held as a bare `void*`, which has lost its class. Members described on the
    // base expect a pointer to the base part, so the description has to do the conversion; passing
    // the stored pointer straight on would rely on both addresses being equal.
    void* asTcp = web.CastTo(ref->object.get(), tcp);
    ASSERT_NE(asTcp, nullptr);
    // The method is taken from the base's description and run on the derived object, as happens
    // when a script calls an inherited method. A connection that was never opened answers false.
    EXPECT_FALSE(As<bool>(OnlyMethod(tcp, "IsConnect", false).invoke(asTcp, {})));
    const MemberInfo* buffer = tcp.FindMember("MMaxReceiveBuffer");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(As<int64_t>(buffer->get(asTcp)), 4096);
}

// A host callable that records what the connection passes to the script's event function.
class RecordingCallable final : public Platform::Callable {
  public:
    // Copies the arguments, because the span only views storage that belongs to the caller and may
    // be gone once the call returns. It returns nil, like a script function without a return
    // statement.
    Value Invoke(std::span<const Value> args) override {
        calls.emplace_back(args.begin(), args.end());
        return std::monostate{};
    }
    // One entry for each call, in order; the inner list holds that call's arguments.
    std::vector<std::vector<Value>> calls;
};

TEST(ZLuaTypeManifestDescriptions, ConnectionEventsNameTheConnectionAsSender) {
    using Framework::Network::VxTcpNetwork;
    using Framework::Network::WebTcpNetwork;
    const TypeInfo& tcp = Listed("Framework.Network.VxTcpNetwork");
    const TypeInfo& web = Listed("Framework.Network.WebTcpNetwork");
    auto connection = std::make_shared<WebTcpNetwork>(1024, 4096);
    auto recorder = std::make_shared<RecordingCallable>();
    // The accessors take a `void*` and treat it as the class they are described on. Going through
    // a `VxTcpNetwork*` first gives them the address of the base part.
    VxTcpNetwork* self = connection.get();
    // The cast is needed because the value holds a shared pointer to Callable, not to the class
    // derived from it. The test keeps its own reference in `recorder` to read the calls later.
    tcp.FindMember("OnConnect")->set(self, Value{std::static_pointer_cast<Platform::Callable>(recorder)});

    // The member was set as `OnConnect` and is read natively as `OnConnect1`: two names for one
    // stored handler, which the rest of the test relies on.
    const Framework::Network::NetworkEventHandler handler = connection->OnConnect1();
    ASSERT_TRUE(handler);
    // Calls the stored handler directly, so the event's path into the script is tested without
    // opening a socket.
    handler(connection.get(), 0, "Connect successfully");
    ASSERT_EQ(recorder->calls.size(), 1u);
    const std::vector<Value>& args = recorder->calls[0];
    // Sender, result code and message, in the order the handler was given them. The later accesses
    // by index depend on this assertion.
    ASSERT_EQ(args.size(), 3u);
    const auto* sender = std::get_if<HostRef>(&args[0]);
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->type, &web);  // typed by what the connection is
    // Checks identity, not just type: the script gets the connection that raised the event, so it
    // can compare the sender with the one it holds.
    EXPECT_EQ(sender->object.get(), static_cast<void*>(connection.get()));
    EXPECT_EQ(As<int64_t>(args[1]), 0);
    EXPECT_EQ(As<std::string>(args[2]), "Connect successfully");

    // Reading the callback back gives a callable that reaches the same handler; clearing removes it.
    const Value readBack = tcp.FindMember("OnConnect1")->get(self);
    const auto* callable = std::get_if<std::shared_ptr<Platform::Callable>>(&readBack);
    ASSERT_NE(callable, nullptr);
    (*callable)->Invoke(std::vector<Value>{args[0], Value{int64_t{-4}}, Value{std::string("x")}});
    // The second call has grown `calls`, which may move its inner lists, so `args` must not be
    // used from here on. `sender` stays valid: moving a list leaves its elements where they are.
    ASSERT_EQ(recorder->calls.size(), 2u);
    EXPECT_EQ(As<HostRef>(recorder->calls[1][0]).object, sender->object);
    EXPECT_EQ(As<int64_t>(recorder->calls[1][1]), -4);
    // Assigning nil from a script arrives as an empty value and has to remove the handler. If it
    // were wrapped like any other value, the connection would go on to call something that isn't a
    // function.
    tcp.FindMember("OnConnect")->set(self, Value{});
    EXPECT_FALSE(connection->OnConnect1());
    EXPECT_TRUE(IsNil(tcp.FindMember("OnConnect")->get(self)));
}

TEST(ZLuaTypeManifestDescriptions, NothingCrossesAsNilAndTextMapsAsDictionaries) {
    // The location's fields are static and outlive a test, so the nil results below need this
    // clean start.
    Framework::Location::ResetForTests();
    const TypeInfo& location = Listed("Framework.Location");
    EXPECT_TRUE(IsNil(CallStatic(location, "TryGetFreshGpsFix", {int64_t{300}})));
    const MemberInfo* city = location.FindStaticMember("SrcCity");
    // An unset optional text reads as nil, not as an empty string, so a script can tell unknown
    // from blank.
    EXPECT_TRUE(IsNil(city->get(nullptr)));
    city->set(nullptr, std::string("Newark"));
    EXPECT_EQ(Framework::Location::SrcCity(), std::optional<std::string>("Newark"));
    // Writing nil empties the optional again; the next line checks the native side for that rather
    // than for a stored empty text.
    city->set(nullptr, Value{});
    EXPECT_FALSE(Framework::Location::SrcCity().has_value());

    const TypeInfo& versions = Listed("Framework.VersionManager");
    // The hash is the part between `MAIN_` and `.JSON`. A file name of another form gives nil, as
    // the next check shows.
    EXPECT_EQ(As<std::string>(CallStatic(versions, "ExtractManifestHash", {std::string("MAIN_ab12.JSON")})),
              "ab12");
    EXPECT_TRUE(IsNil(CallStatic(versions, "ExtractManifestHash", {std::string("other.json")})));
    EXPECT_TRUE(
        As<bool>(CallStatic(versions, "CheckIsNewVersion", {std::string("1.9.9"), std::string("1.10.0")})));

    const TypeInfo& urls = Listed("Framework.UrlUtil");
    // Only what lies between `?` and `#` is taken, and a plus sign in a value is read as a space,
    // so `two+words` becomes `two words`.
    const Value query = CallStatic(urls, "ParseUrlQuery", {std::string("https://h/p?a=1&b=two+words#x")});
    const auto* ref = std::get_if<HostRef>(&query);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->type->fullName, kStringMapName);
    // The cast from `void*` is checked by nothing at run time; it relies on the type name compared
    // just before.
    const auto& map = *static_cast<const Framework::StringMap*>(ref->object.get());
    EXPECT_EQ(map, (Framework::StringMap{{"a", "1"}, {"b", "two words"}}));
    // The same dictionary goes back in.
    EXPECT_EQ(As<std::string>(CallStatic(urls, "BuildQueryString", {query})), "a=1&b=two%20words");
}

TEST(ZLuaTypeManifestDescriptions, FileResultsAreNilForMissingFiles) {
    TestSupport::TempDir dir;
    const TypeInfo& files = Listed("Framework.FileUtil");
    const std::string path = (dir / "a.txt").string();
    // Nothing has been written yet, so a missing file reads as nil and not as an empty text.
    EXPECT_TRUE(IsNil(CallStatic(files, "ReadAllText", {path})));
    // The length is given because the text holds a zero byte; built from the literal alone it
    // would end after the `x`. Reading the same three bytes back shows that the zero survives both
    // directions.
    EXPECT_TRUE(As<bool>(CallStatic(files, "WriteAllBytes", {path, std::string("x\0y", 3)})));
    EXPECT_EQ(As<std::string>(CallStatic(files, "ReadAllBytes", {path})), std::string("x\0y", 3));
    // An empty folder name gives nil, which a script can tell from the empty list of a folder
    // without matching files.
    EXPECT_TRUE(IsNil(CallStatic(files, "GetAllFilesInFolder", {std::string()})));
    const Value listing = CallStatic(files, "GetAllFilesInFolder", {dir.Str()});
    const auto* list = std::get_if<std::shared_ptr<Platform::ValueList>>(&listing);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ((*list)->items.size(), 1u);
    // The entries are full paths, ready to be passed to the other file functions, not bare file
    // names.
    EXPECT_EQ(As<std::string>((*list)->items[0]), path);
    // With nil for the extension list every file is listed; with a list only matching ones.
    const auto extensions = std::make_shared<Platform::ValueList>();
    extensions->items.push_back(std::string(".png"));
    const auto overloads = files.FindMethods("GetSpecifyFilesInFolder", true);
    ASSERT_EQ(overloads.size(), 2u);
    // Picks the overload by its number of parameters, so the test doesn't depend on the order in
    // which the two are described. The assertion above guarantees that index 1 exists.
    const MethodInfo& byExtension = overloads[0]->params.size() == 3 ? *overloads[0] : *overloads[1];
    // The folder is all a script has to give; the extension list and the flag may be left out.
    EXPECT_EQ(byExtension.MinArgs(), 1u);
    const Value none = byExtension.invoke(nullptr, std::vector<Value>{dir.Str(), Value{extensions}, false});
    // `a.txt` doesn't match `.png`. std::get throws for any other kind, so this also proves that
    // the result is an empty list and not nil.
    EXPECT_EQ(std::get<std::shared_ptr<Platform::ValueList>>(none)->items.size(), 0u);
    const Value all = byExtension.invoke(nullptr, std::vector<Value>{dir.Str(), Value{}, false});
    EXPECT_EQ(std::get<std::shared_ptr<Platform::ValueList>>(all)->items.size(), 1u);
}

TEST(ZLuaTypeManifestDescriptions, DictionaryRefusesDuplicateKeysAndMissingReads) {
    const TypeInfo& dictionary = Listed(kStringMapName);
    ASSERT_EQ(dictionary.constructors.size(), 1u);
    const Value created = dictionary.constructors[0].create({});
    // A bare pointer into the object that `created` owns; it is valid as long as `created` lives,
    // which here is to the end of the test.
    void* self = std::get<HostRef>(created).object.get();
    OnlyMethod(dictionary, "Add", false).invoke(self, std::vector<Value>{std::string("k"), std::string("v")});
    // Add refuses a key that is already there. The read of `k` further down still gives `v`, so
    // the refused call has changed nothing.
    EXPECT_THROW(OnlyMethod(dictionary, "Add", false)
                     .invoke(self, std::vector<Value>{std::string("k"), std::string("w")}),
                 System::ArgumentException);
    ASSERT_TRUE(dictionary.indexer.has_value());
    EXPECT_EQ(As<std::string>(dictionary.indexer->get(self, std::vector<Value>{std::string("k")})), "v");
    // Reading an absent key throws instead of giving nil. A script that isn't sure has to ask
    // ContainsKey first.
    EXPECT_THROW(dictionary.indexer->get(self, std::vector<Value>{std::string("absent")}),
                 System::ArgumentException);
    // Unlike Add, the indexer replaces an existing value; the count stays at 1 because no second
    // entry is made.
    dictionary.indexer->set(self, std::vector<Value>{std::string("k")}, std::string("w"));
    EXPECT_EQ(As<int64_t>(dictionary.FindMember("Count")->get(self)), 1);
    EXPECT_TRUE(As<bool>(
        OnlyMethod(dictionary, "ContainsKey", false).invoke(self, std::vector<Value>{std::string("k")})));
    // Remove reports whether the key was there, and the count of 0 that follows shows that the
    // entry is really gone.
    EXPECT_TRUE(
        As<bool>(OnlyMethod(dictionary, "Remove", false).invoke(self, std::vector<Value>{std::string("k")})));
    EXPECT_EQ(As<int64_t>(dictionary.FindMember("Count")->get(self)), 0);
    // nil where a dictionary is expected is an empty one; anything else is refused.
    EXPECT_TRUE(Platform::ValueTraits<Framework::StringMap>::From(Value{}).empty());
    // Text isn't parsed into a dictionary, even when it looks like a query; a value of the wrong
    // kind ends in a cast error.
    EXPECT_THROW(Platform::ValueTraits<Framework::StringMap>::From(Value{std::string("a=1")}),
                 System::InvalidCastException);
}

TEST(ZLuaTypeManifestDescriptions, LoggerFormatsOnlyWithAnArgumentList) {
    const TypeInfo& logger = Listed("Logger");
    const auto logs = logger.FindMethods("Log", true);
    ASSERT_EQ(logs.size(), 2u);
    // The formatting overload comes first, with the list optional, so Log("text") never formats.
    EXPECT_EQ(logs[0]->params.size(), 2u);
    EXPECT_EQ(logs[0]->MinArgs(), 1u);
    // The order and the kinds decide which overload a call gets: a list as second argument leads
    // to formatting, while a single argument of any kind can also be taken by the second overload,
    // as `Logger.Log(42)` does.
    EXPECT_EQ(logs[0]->params[1].type.kind, FieldKind::List);
    EXPECT_EQ(logs[1]->params[0].type.kind, FieldKind::Any);
    // Nil stands for no argument list, and the empty optional then means that the text is not to
    // be formatted. An empty list would be something else: formatting with no arguments.
    EXPECT_FALSE(Framework::ScriptFormatArgs(Value{}).has_value());
    auto list = std::make_shared<Platform::ValueList>();
    // One value of each kind that formats differently: a number, a text, a boolean and nil.
    list->items = {int64_t{7}, std::string("x"), true, Value{}};
    const std::optional<Framework::FormatArgs> args = Framework::ScriptFormatArgs(Value{list});
    ASSERT_TRUE(args.has_value());
    // Follows .NET's composite formatting: a boolean is written `True` with a capital, and nil
    // becomes nothing, which the brackets make visible.
    EXPECT_EQ(Framework::CompositeFormat("{0} {1} {2} [{3}]", &*args), "7 x True []");
}

// Scripts reach the manifest's types by their names, in a real domain.
class ManifestScriptTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        ZLua::ZLuaBinding::SetTypeSource(ZLuaTypeManifest::TypeSource());
        // The identity and the location are static state that scripts in these tests write to.
        // They are reset before the domain starts and again in TearDown, so neither an earlier
        // test nor a failed one leaves values behind.
        Framework::AppInfo::ResetToDefaults();
        Framework::Location::ResetForTests();
        StartEnv();
    }
    void TearDown() override {
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
        Framework::AppInfo::ResetToDefaults();
        Framework::Location::ResetForTests();
    }
};

TEST_F(ManifestScriptTest, ScriptsReadAndWriteTheIdentityAndVersions) {
    // Each line is a key, an equals sign and a value. The fields not named here keep the defaults
    // that SetUp has put in.
    Framework::AppInfo::ApplyText("channel = Apple\nmarket_link = https://store/app\n");
    EXPECT_EQ(Eval("return Framework.AppInfo.ChannelName"), "Apple");
    // Enumeration values turn into text as their numbers, not their names, so a script compares
    // them by number or with the enumeration's member.
    EXPECT_EQ(Eval("return Framework.AppInfo.Channel"), "2");
    EXPECT_EQ(Eval("return Framework.AppInfo.EnabledAnalytics"), "15");
    EXPECT_EQ(Eval("Framework.AppInfo.MarketLink = 'https://other'; return Framework.AppInfo.MarketLink"),
              "https://other");
    // Read natively to show that the script's assignment reached the class itself and didn't stay
    // in a table on the script side.
    EXPECT_EQ(Framework::AppInfo::MarketLink(), "https://other");
    EXPECT_EQ(Eval("Framework.AppInfo.IsOfficial = true; return Framework.AppInfo.IsOfficial"), "true");

    EXPECT_EQ(Eval("return Framework.VersionManager.AppVersion"), Framework::VersionManager::AppVersion());
    EXPECT_EQ(Eval("return Framework.VersionManager.CheckIsNewVersion('1.9.9', '1.10.0')"), "true");
    // The two versions have different numbers of parts here, and the answer is false although 3 is
    // greater than 2; contrast the three-part pair above.
    EXPECT_EQ(Eval("return Framework.VersionManager.CheckIsNewVersion('1.2', '1.3.0')"), "false");
    EXPECT_EQ(Eval("return Framework.VersionManager.ExtractManifestHash('MAIN_ab12.JSON')"), "ab12");
    EXPECT_EQ(Eval("return tostring(Framework.VersionManager.ExtractManifestHash('other.json'))"), "nil");
    EXPECT_EQ(Eval("return Framework.VersionManager.ReviewCode"), "review");
    // Read-only members refuse writes and keep their value.
    EXPECT_EQ(Eval("local ok = pcall(function() Framework.VersionManager.IsGameReview = true end) "
                   "return tostring(ok) .. ' ' .. tostring(Framework.VersionManager.IsGameReview)"),
              "false false");
}

TEST_F(ManifestScriptTest, HiddenTypesAreNotFoundAndListedOnesAre) {
    // The access stands inside a function because looking up the name is itself what raises the
    // error; written as an argument to pcall it would fail before pcall runs.
    const std::string lookup =
        "local ok, err = pcall(function() return Framework.Network.%s end) "
        "if ok then return 'found' end return err";
    for (const char* hidden : {"SocketCrypto", "VxNetworkBase", "StreamBuffer", "WebRequest"}) {
        std::string code = lookup;
        // Replaces the two characters of `%s` in a fresh copy, so the pattern is intact for the
        // next name.
        code.replace(code.find("%s"), 2, hidden);
        // The message has to carry the full name, since that is what tells a script's author which
        // type could not be reached.
        EXPECT_THAT(Eval(code),
                    testing::HasSubstr(std::string("zlua: type not found: Framework.Network.") + hidden));
    }
    for (const char* shown : {"VxTcpNetwork", "WebTcpNetwork", "NetworkManager", "Vpn"}) {
        std::string code = lookup;
        code.replace(code.find("%s"), 2, shown);
        EXPECT_EQ(Eval(code), "found") << shown;
    }
    EXPECT_EQ(Eval("return tostring(Framework.AppInfo)"), "Framework.AppInfo");
    EXPECT_EQ(Eval("return tostring(Logger)"), "Logger");
    // A script's own global of a host type's name wins.
    EXPECT_EQ(Eval("Logger = 'mine'; local v = Logger; Logger = nil; return v"), "mine");
}

TEST_F(ManifestScriptTest, ScriptsUseConnectionsDictionariesAndNilResults) {
    // Calling the type constructs an object, and the derived type offers the inherited
    // `IsConnect`, `MMaxReceiveBuffer` and `MStatus` to scripts as its own.
    EXPECT_EQ(Eval("local c = Framework.Network.WebTcpNetwork(1024, 4096) "
                   "return tostring(c:IsConnect()) .. ' ' .. c.MMaxReceiveBuffer .. ' ' .. c.MStatus"),
              "false 4096 0");
    // Reading `OnConnect` after the assignment shows that the property keeps the script's
    // function; the base class can be constructed from a script too.
    EXPECT_EQ(Eval("local c = Framework.Network.VxTcpNetwork(1024, 2048) "
                   "c.OnConnect = function(sender, result, msg) end "
                   "return tostring(c.OnConnect ~= nil) .. ' ' .. c.MMaxReceiveBuffer"),
              "true 2048");
    EXPECT_EQ(Eval("local q = Framework.UrlUtil.ParseUrlQuery('https://h/p?a=1&b=two+words#x') "
                   "return q.Count .. '|' .. q['b'] .. '|' .. tostring(q:ContainsKey('c'))"),
              "2|two words|false");
    // Assigning through an index adds the new key. The query is placed before the fragment, so
    // `#f` stays at the end, and the space in the value is written as `%20`.
    EXPECT_EQ(Eval("local q = Framework.UrlUtil.ParseUrlQuery('https://h/p?a=1') q['z'] = 'y z' "
                   "return Framework.UrlUtil.BuildUrlQuery('https://h/p#f', q)"),
              "https://h/p?a=1&z=y%20z#f");
    // Muting sound leaves the music's name readable, and stopping clears it to an empty text.
    // `SoundMuted` belongs to the type and not to an object, so the script sets it back before it
    // returns.
    EXPECT_EQ(Eval("local A = AudioManager.AudioController A.SoundMuted = true "
                   "A.PlayMusic('reels', AudioManager.AudioPlayMode.Once) local playing = A.CurrentMusic "
                   "A.StopMusic() "
                   "local r = tostring(A.SoundMuted) .. ' ' .. playing .. ' [' .. A.CurrentMusic .. ']' "
                   "A.SoundMuted = false return r"),
              "true reels []");
    // A dictionary enumerates in the order it was filled, so a query keeps the order the script wrote.
    EXPECT_EQ(
        Eval(
            "local D = "
            "zlua.get_type_from_name('System.Collections.Generic.Dictionary`2[System.String,System.String]') "
            "local d = D() d:Add('zone', '1') d['amount'] = '2' d:Add('mode', 'x') d['amount'] = '3' "
            "d:Remove('zone') d['zone'] = '4' "
            "return Framework.UrlUtil.BuildQueryString(d) .. '|' .. table.concat(zlua.to_table(d.Keys), "
            "',')"),
        "amount=3&mode=x&zone=4|amount,mode,zone");
    EXPECT_EQ(Eval("return tostring(Framework.Location.TryGetFreshGpsFix(300))"), "nil");
    EXPECT_EQ(Eval("Framework.Location.SrcCity = 'Newark' return Framework.Location.SrcCity"), "Newark");
    EXPECT_EQ(Framework::Location::SrcCity(), std::optional<std::string>("Newark"));
    // The nil goes the whole way: the native optional is emptied, as the next line checks, and
    // reading it gives nil again.
    EXPECT_EQ(Eval("Framework.Location.SrcCity = nil return tostring(Framework.Location.SrcCity)"), "nil");
    EXPECT_FALSE(Framework::Location::SrcCity().has_value());
    EXPECT_EQ(Eval("Logger.sceneName = 'Lobby' return Logger.sceneName"), "Lobby");
    EXPECT_EQ(Framework::Logger::sceneName, "Lobby");
    // The fixture doesn't reset the logger, so the test itself puts the scene name back.
    Framework::Logger::sceneName = "Boot";
}

TEST_F(ManifestScriptTest, ScriptsLogWithAndWithoutArgumentListsAndPassBytes) {
    // Hides the fixture's own `log` for the rest of this test, so the exact lists and counts below
    // refer to what is logged from here on.
    TestSupport::LogCapture log;
    // The first message has no argument list, so its braces are printed as they are; the second
    // has one and is formatted. The last call passes a number, which the overload taking any value
    // accepts.
    Eval("Logger.LogError('{0} literal') Logger.LogError('{0} and {1}', {5, 'x'}) Logger.Log(42)");
    EXPECT_THAT(log.Messages(Platform::LogType::Error), testing::ElementsAre("{0} literal", "5 and x"));
    EXPECT_THAT(log.Messages(Platform::LogType::Log), testing::Contains("42"));
    // A bad format reaches the script as an error; nothing is logged for it.
    EXPECT_EQ(Eval("return tostring((pcall(Logger.LogError, '{1}', {1})))"), "false");
    EXPECT_EQ(log.Count(Platform::LogType::Error), 2u);

    TestSupport::TempDir dir;
    const std::string path = (dir / "b.bin").string();
    // The doubled backslash in C++ leaves `\0` for Lua, which makes it a zero byte. Lua strings
    // carry their length, so `#b` is 3 and the second byte reads as 0.
    EXPECT_EQ(Eval("local p = '" + path +
                   "' Framework.FileUtil.WriteAllBytes(p, 'a\\0b') "
                   "local b = Framework.FileUtil.ReadAllBytes(p) return #b .. ':' .. b:byte(2)"),
              "3:0");
    // Reads the file natively, so that a loss in writing couldn't be hidden by a matching one in
    // reading.
    EXPECT_EQ(TestSupport::ReadFile(path), std::string("a\0b", 3));
}

}  // namespace
