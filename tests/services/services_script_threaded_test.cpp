// The services as downloaded scripts use them, through the real binding: a purchase and its receipt data,
// a sign-in and its result record, a deep link listener added and removed by its function, a scheduled
// notification and the record its callback gets.
#include <gtest/gtest.h>

#include "boot/my_game_manager.h"
#include "lua_bridge/binding/type_list_source.h"
#include "lua_bridge/binding/zlua_binding.h"
#include "lua_bridge/lua_test_support.h"
#include "platform/device/deploy_settings.h"
#include "platform/sdk/deep_link_channel.h"
#include "platform/sdk/google_sign_in.h"
#include "platform/sdk/headless_store.h"
#include "services/custom_service_script_type.h"
#include "services/iap_script_type.h"
#include "services/login_google_script_type.h"
#include "services/push_notification_manager_script_type.h"
#include "services/share_script_type.h"
#include "services/zub_deep_link_script_type.h"
#include "services_fixture.h"
#include "support/temp_dir.h"
#include "util/string_map_script_type.h"

namespace {

class ServicesScriptTest : public LuaTest::LuaEnvTest {
  protected:
    void SetUp() override {
        ServicesTesting::ServicesTest::ResetAllServices();
        Framework::Core::MyGameManager::Instance();
        ZLua::ZLuaBinding::SetTypeSource(
            std::make_shared<BindingTests::TypeListSource>(std::vector<const Platform::TypeInfo*>{
                &Platform::TypeOf<Framework::Iap>(), &Platform::TypeOf<Framework::LoginGoogle>(),
                &Platform::TypeOf<Framework::LoginResult>(), &Platform::TypeOf<Framework::ZubDeepLink>(),
                &Platform::TypeOf<Framework::ZubDeepLink::UrlEvent>(),
                &Platform::TypeOf<Framework::PushNotificationManager>(),
                &Platform::TypeOf<Framework::PendingNotificationRecord>(),
                &Platform::TypeOf<Framework::CustomService>(), &Platform::TypeOf<Framework::Share>(),
                &Framework::StringMapScriptType()}));
        StartEnv();
    }
    void TearDown() override {
        ServicesTesting::ServicesTest::ResetAllServices();
        ZLua::ZLuaBinding::SetTypeSource(nullptr);
        Platform::DeploySettings::Clear();
    }

    bool FramesUntil(const std::string& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            Frame();
            if (Eval("return " + condition) == "true") {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ServicesScriptTest, AScriptBuysAProductReadsItsReceiptDataAndConfirmsIt) {
    TestSupport::WriteFile(dir / "data" / "store.json",
                           R"({"products": [{"id": "coins_499", "price": "$4.99", "currency": "USD"}]})");
    Eval(R"lua(
        Paid = {}
        Iap.Instance:AddProducts({"coins_499"}, 0)
        Iap.Instance:InitializeStore(function(code, id, data)
            local cjson = require("cjson")
            local details = code == 0 and cjson.decode(data) or nil
            local order = details and cjson.decode(details.data).orderId or data
            Paid[#Paid + 1] = code .. " " .. id .. " " .. order
            if code == 0 then Iap.Instance:ConfirmPendingPurchase(id) end
        end)
    )lua");
    ASSERT_TRUE(FramesUntil("Iap.Instance:GetLocalizedProductInfoById('coins_499') ~= ''"));
    EXPECT_EQ(Eval("return Iap.Instance:GetLocalizedProductInfoById('coins_499')"), "$4.99#USD");
    Eval("Iap.Instance:Buy('coins_499')");
    ASSERT_TRUE(FramesUntil("#Paid == 1"));
    EXPECT_EQ(Eval("return Paid[1]:match('^0 coins_499 GPA%.') ~= nil"), "true") << Eval("return Paid[1]");
    Platform::HeadlessStore::WaitForIdle();
    Frame();
    Eval("Iap.Instance:Buy('nonexistent')");
    EXPECT_EQ(
        Eval("return Paid[2]"),
        "1 nonexistent BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
        "for purchase");
}

TEST_F(ServicesScriptTest, AScriptSignsInAndReadsTheResultRecord) {
    ServicesTesting::IdentityServer server(dir.Path());
    ASSERT_TRUE(Platform::DeploySettings::LoadFromText(server.Settings().dump()));
    Eval(R"lua(
        SignedIn = nil
        LoginGoogle.Login(function(code, result)
            SignedIn = code .. " " .. result.ErrCode .. " " .. tostring(result.UserId ~= nil) .. " " ..
                tostring(LoginGoogle.IsLogin)
        end)
    )lua");
    ASSERT_TRUE(FramesUntil("SignedIn ~= nil"));
    EXPECT_EQ(Eval("return SignedIn"), "0 0 true false");
    EXPECT_EQ(Eval("return LoginGoogle.IsLogin"), "true");
}

TEST_F(ServicesScriptTest, AScriptListensForDeepLinksAndStopsListeningByItsFunction) {
    Platform::DeepLinkChannel::SetLaunchUrl("reels://launch");
    Framework::ZubDeepLink::Initialize();
    Eval(R"lua(
        Links = {}
        OnLink = function(url) Links[#Links + 1] = url end
        ZubDeepLink.Callback:AddListener(OnLink)
    )lua");
    EXPECT_EQ(Eval("return Links[1]"), "reels://launch");
    ASSERT_EQ(
        Platform::DeepLinkChannel::Send((dir / "data").string(), "reels://gift/3", std::chrono::seconds(5))
            .result,
        Platform::DeepLinkChannel::SendResult::Delivered);
    ASSERT_TRUE(FramesUntil("#Links == 2"));
    EXPECT_EQ(Eval("return Links[2]"), "reels://gift/3");
    Eval("ZubDeepLink.Callback:RemoveListener(OnLink)");
    EXPECT_EQ(Eval("return ZubDeepLink.Callback.ListenerCount"), "0");
}

TEST_F(ServicesScriptTest, AScriptSchedulesANotificationAndGetsTheShownOne) {
    Framework::PushNotificationManager::Ensure();
    Eval(R"lua(
        Shown = nil
        local manager = PushNotificationManager.Instance
        manager:InitializeNotification({"game"}, {"Game"}, {"Game news"})
        manager:UpdateLocalNotificationExpiredEvent(function(n) Shown = n.Id .. " " .. n.Title end, true)
        manager:SendNotification('{"Id": 12, "Title": "Free spins", "DeliveryTime": 30}')
    )lua");
    engine->Step(29);
    EXPECT_EQ(Eval("return Shown"), "");
    engine->Step(1);
    EXPECT_EQ(Eval("return Shown"), "12 Free spins");
}

}  // namespace
