// The sign-in facades through the headless clients against the identity companion server, a real process
// on loopback, and against a test server that answers garbage or never answers: the codes and records the
// scripts receive, on the main thread and once each, the stored Apple user id, and no token in any log.
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/sdk/apple_auth_manager.h"
#include "platform/sdk/deep_link_channel.h"
#include "platform/sdk/facebook_sdk.h"
#include "platform/sdk/google_sign_in.h"
#include "platform/settings/player_prefs.h"
#include "services/login_apple.h"
#include "services/login_facebook.h"
#include "services/login_google.h"
#include "services/signin_sample_script.h"
#include "services_fixture.h"
#include "support/http_test_server.h"

using Platform::PlayerPrefs;
using ServicesTesting::IdentityServer;
using testing::HasSubstr;

namespace {

struct Outcome {
    int calls = 0;
    int code = -1;
    std::shared_ptr<Framework::LoginResult> result;
    bool onMainThread = false;
    bool isLoginDuringCallback = false;
};

class SignInTest : public ServicesTesting::ServicesTest {
  protected:
    SignInTest() : server(dir.Path()) { Configure(server.Settings()); }

    // A callback that records what it got; `isLogin` reads the provider's flag while it runs.
    Framework::LoginApple::Callback Recorder(Outcome& out, std::function<bool()> isLogin) {
        const auto mainThread = std::this_thread::get_id();
        return [&out, isLogin, mainThread](int code, std::shared_ptr<Framework::LoginResult> result) {
            ++out.calls;
            out.code = code;
            out.result = std::move(result);
            out.onMainThread = std::this_thread::get_id() == mainThread;
            out.isLoginDuringCallback = isLogin();
        };
    }

    bool Answered(const Outcome& out) {
        return FramesUntil([&] { return out.calls > 0; });
    }

    IdentityServer server;
};

TEST_F(SignInTest, AppleSignInStoresTheUserBeforeTheCallbackAndTheNextStartChecksTheCredential) {
    Framework::LoginApple::Initialize();
    Outcome out;
    Framework::LoginApple::Login(Recorder(out, [] { return Framework::LoginApple::IsLogin(); }));
    ASSERT_TRUE(Answered(out));
    Frames(3);

    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.code, 0);
    EXPECT_TRUE(out.onMainThread);
    EXPECT_TRUE(out.isLoginDuringCallback);
    ASSERT_TRUE(out.result && out.result->Credential);
    const Platform::AppleIdCredential& credential = out.result->Credential->Value();
    EXPECT_EQ(out.result->ErrCode, 0);
    EXPECT_FALSE(out.result->UserId);
    EXPECT_EQ(PlayerPrefs::GetString(Framework::LoginApple::AppleUserIdKey), credential.user);
    EXPECT_EQ(credential.givenName, "Sam");
    EXPECT_THAT(credential.email, HasSubstr("@"));
    const std::string token(credential.identityToken.begin(), credential.identityToken.end());
    EXPECT_EQ(std::count(token.begin(), token.end(), '.'), 2) << "a JSON web token";
    ExpectNotLogged(token);
    ExpectNotLogged(credential.user);

    // A new run: the stored user's credential is still authorized.
    Framework::LoginApple::ResetForTests();
    Framework::LoginApple::Initialize();
    EXPECT_FALSE(Framework::LoginApple::IsLogin());
    ASSERT_TRUE(FramesUntil([] { return Framework::LoginApple::IsLogin(); }));

    // The next run finds it revoked: the stored id goes, the player is signed out.
    server.SetOutcome("apple", "revoked");
    Framework::LoginApple::ResetForTests();
    Framework::LoginApple::Initialize();
    ASSERT_TRUE(FramesUntil([] { return !PlayerPrefs::HasKey(Framework::LoginApple::AppleUserIdKey); }));
    EXPECT_FALSE(Framework::LoginApple::IsLogin());
}

TEST_F(SignInTest, AppleFailuresArriveAsTheirAuthorizationCodes) {
    TestSupport::HttpTestServer odd;
    odd.SetResponse("/garbage/authorize", {.status = 200, .body = "<html>not json"});
    odd.SetResponse("/status/authorize", {.status = 500, .body = "{\"outcome\": \"success\"}"});
    odd.SetBehaviour("/silent/authorize", TestSupport::HttpTestBehaviour::NeverAnswer);
    struct Case {
        std::string outcome;  // of the companion server, or a path on the odd server
        int code;
    };
    const std::vector<Case> cases = {
        {"cancel", 1001}, {"error", 1004}, {"/garbage", 1002}, {"/status", 1004}, {"/silent", 1004}};
    for (const Case& c : cases) {
        nlohmann::json settings = server.Settings();
        settings["identity_timeout_seconds"] = 0.5;
        if (c.outcome.starts_with("/")) {
            settings["apple_auth_url"] = odd.Url(c.outcome);
        } else {
            server.SetOutcome("apple", c.outcome);
        }
        Configure(settings);
        Framework::LoginApple::ResetForTests();
        Outcome out;
        Framework::LoginApple::Login(Recorder(out, [] { return Framework::LoginApple::IsLogin(); }));
        ASSERT_TRUE(Answered(out)) << c.outcome;
        Frames(3);
        EXPECT_EQ(out.calls, 1) << c.outcome;
        EXPECT_EQ(out.code, c.code) << c.outcome;
        EXPECT_EQ(out.result->ErrCode, c.code);
        EXPECT_FALSE(out.result->Credential);
        EXPECT_FALSE(Framework::LoginApple::IsLogin());
        EXPECT_FALSE(PlayerPrefs::HasKey(Framework::LoginApple::AppleUserIdKey));
    }
}

TEST_F(SignInTest, WithoutAnAppleEndpointNothingIsAskedAndNothingCalledBack) {
    nlohmann::json settings = server.Settings();
    settings.erase("apple_auth_url");
    Configure(settings);
    PlayerPrefs::SetString(Framework::LoginApple::AppleUserIdKey, "000.kept.1");
    Framework::LoginApple::Initialize();
    Outcome out;
    Framework::LoginApple::Login(Recorder(out, [] { return false; }));
    Framework::LoginApple::Logout();
    Frames(5);
    EXPECT_FALSE(Framework::LoginApple::IsPlatformSupportedLogin());
    EXPECT_EQ(out.calls, 0);
    EXPECT_EQ(PlayerPrefs::GetString(Framework::LoginApple::AppleUserIdKey), "000.kept.1");
    EXPECT_TRUE(Calls("SignInWithApple").empty());
}

TEST_F(SignInTest, GoogleSuccessCallsBackBeforeTheFlagAndASecondLoginSignsOutFirst) {
    Outcome first;
    Framework::LoginGoogle::Login(Recorder(first, [] { return Framework::LoginGoogle::IsLogin(); }));
    ASSERT_TRUE(Answered(first));
    EXPECT_EQ(first.code, 0);
    EXPECT_TRUE(first.onMainThread);
    EXPECT_FALSE(first.isLoginDuringCallback) << "IsLogin is set after the callback";
    EXPECT_TRUE(Framework::LoginGoogle::IsLogin());
    ASSERT_TRUE(first.result->UserId);
    EXPECT_THAT(*first.result->UserId, testing::StartsWith("10"));
    ExpectNotLogged(*first.result->UserId);

    Outcome second;
    Framework::LoginGoogle::Login(Recorder(second, [] { return Framework::LoginGoogle::IsLogin(); }));
    EXPECT_FALSE(Framework::LoginGoogle::IsLogin()) << "signed out first";
    ASSERT_TRUE(Answered(second));
    EXPECT_FALSE(second.isLoginDuringCallback);
    Platform::GoogleSignIn::WaitForTasks();
    EXPECT_EQ(server.Count("/google/signout"), 1);
    EXPECT_EQ(first.calls + second.calls, 2);
}

TEST_F(SignInTest, GoogleFailuresAreLoggedWithTheirStatusAndCallBackOne) {
    TestSupport::HttpTestServer odd;
    odd.SetBehaviour("/silent/signin", TestSupport::HttpTestBehaviour::NeverAnswer);
    struct Case {
        std::string outcome;
        std::string logged;
    };
    const std::vector<Case> cases = {{"cancel", "Sign-in canceled by user"},
                                     {"error", "Google sign-in failed: InternalError"},
                                     {"/silent", "Google sign-in failed: Timeout"}};
    for (const Case& c : cases) {
        nlohmann::json settings = server.Settings();
        settings["identity_timeout_seconds"] = 0.5;
        if (c.outcome.starts_with("/")) {
            settings["google_signin_url"] = odd.Url(c.outcome);
        } else {
            server.SetOutcome("google", c.outcome);
        }
        Configure(settings);
        log.Clear();
        Outcome out;
        Framework::LoginGoogle::Login(Recorder(out, [] { return Framework::LoginGoogle::IsLogin(); }));
        ASSERT_TRUE(Answered(out)) << c.outcome;
        Frames(3);
        EXPECT_EQ(out.calls, 1) << c.outcome;
        EXPECT_EQ(out.code, 1);
        EXPECT_EQ(out.result->ErrCode, 1);
        EXPECT_FALSE(out.result->UserId);
        EXPECT_EQ(log.Count(Platform::LogType::Error, c.logged), 1u) << c.outcome;
        EXPECT_FALSE(Framework::LoginGoogle::IsLogin());
    }
}

TEST_F(SignInTest, GoogleSilentSignInAtStartRestoresASessionUnlessItWasRevoked) {
    Framework::LoginGoogle::Initialize();  // no session yet: the silent sign-in fails quietly
    Platform::GoogleSignIn::WaitForTasks();
    Frames(3);
    EXPECT_FALSE(Framework::LoginGoogle::IsLogin());
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0u);

    Outcome out;
    Framework::LoginGoogle::Login(Recorder(out, [] { return false; }));
    ASSERT_TRUE(Answered(out));
    Framework::LoginGoogle::ResetForTests();  // a new run
    Framework::LoginGoogle::Initialize();
    ASSERT_TRUE(FramesUntil([] { return Framework::LoginGoogle::IsLogin(); }));

    server.SetOutcome("google", "revoked");
    Framework::LoginGoogle::ResetForTests();
    Framework::LoginGoogle::Initialize();
    Platform::GoogleSignIn::WaitForTasks();
    Frames(3);
    EXPECT_FALSE(Framework::LoginGoogle::IsLogin());
}

TEST_F(SignInTest, FacebookLoginIsJudgedByTheClientStateAndGraphRequestsCarryItsToken) {
    Outcome cancelled;
    server.SetOutcome("facebook", "cancel");
    Framework::LoginFacebook::Login(Recorder(cancelled, [] { return Framework::LoginFacebook::IsLogin(); }));
    ASSERT_TRUE(Answered(cancelled));
    EXPECT_EQ(cancelled.code, 1);
    EXPECT_FALSE(Framework::LoginFacebook::IsLogin());

    server.SetOutcome("facebook", "success");
    Outcome out;
    Framework::LoginFacebook::Login(Recorder(out, [] { return Framework::LoginFacebook::IsLogin(); }));
    ASSERT_TRUE(Answered(out));
    EXPECT_EQ(out.code, 0);
    EXPECT_TRUE(out.isLoginDuringCallback);
    EXPECT_EQ(Calls("Facebook", "logInWithReadPermissions")[1]["args"]["permissions"],
              (nlohmann::json{"public_profile", "email", "user_friends"}));

    int calls = 0;
    int code = -1;
    std::string text;
    Framework::LoginFacebook::Request("me", 0, [&](int c, const std::string& t) {
        ++calls;
        code = c;
        text = t;
    });
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    EXPECT_EQ(code, 0);
    const auto me = nlohmann::json::parse(text);
    EXPECT_EQ(me["name"], "Sam Player");
    ExpectNotLogged(me["id"].get<std::string>());

    // A token the provider revoked: the Graph API's own message, code 1.
    server.SetOutcome("facebook", "revoked");
    Outcome again;
    Framework::LoginFacebook::Login(Recorder(again, [] { return true; }));
    ASSERT_TRUE(Answered(again));
    calls = 0;
    Framework::LoginFacebook::Request("me", 0, [&](int c, const std::string& t) {
        ++calls;
        code = c;
        text = t;
    });
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(text, "Invalid OAuth access token.");
}

TEST_F(SignInTest, AGraphQueryThatLeavesTheGraphHostIsRefusedAtOnce) {
    const std::vector<std::string> refused = {"https://elsewhere.invalid/me",
                                              "//elsewhere.invalid/me",
                                              "me/../../x",
                                              "me\r\nX-Injected: 1",
                                              "",
                                              "me friends"};
    for (const std::string& query : refused) {
        int calls = 0;
        int code = -1;
        std::string text;
        Framework::LoginFacebook::Request(query, 0, [&](int c, const std::string& t) {
            ++calls;
            code = c;
            text = t;
        });
        EXPECT_EQ(calls, 1) << query;  // at once, on this thread
        EXPECT_EQ(code, 1);
        EXPECT_THAT(text, HasSubstr("path on the Graph API host"));
        // Without a callback it is only logged.
        Framework::LoginFacebook::Request(query, 0, nullptr);
    }
    Platform::FacebookSdk::WaitForCallbacks();
    EXPECT_TRUE(Calls("Facebook", "api").empty());
}

TEST_F(SignInTest, AnEmptyGraphErrorGivesCodeZeroEvenForAnEmptyAnswer) {
    TestSupport::HttpTestServer graph;
    graph.SetResponse("/graph/me", {.status = 200, .body = ""});
    nlohmann::json settings = server.Settings();
    settings["facebook_graph_url"] = graph.Url("/graph");
    Configure(settings);
    int code = -1;
    std::string text = "untouched";
    Framework::LoginFacebook::Request("me", 0, [&](int c, const std::string& t) {
        code = c;
        text = t;
    });
    ASSERT_TRUE(FramesUntil([&] { return code != -1; }));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, "");
}

TEST_F(SignInTest, PlainHttpToAnotherMachineIsNeverUsedForTokens) {
    nlohmann::json settings = server.Settings();
    settings["facebook_login_url"] = "http://198.51.100.7/facebook";
    settings["google_signin_url"] = "http://identity.example.invalid/google";
    Configure(settings);
    Outcome facebook;
    Outcome google;
    Framework::LoginFacebook::Login(Recorder(facebook, [] { return false; }));
    Framework::LoginGoogle::Login(Recorder(google, [] { return false; }));
    ASSERT_TRUE(FramesUntil([&] { return facebook.calls > 0 && google.calls > 0; }));
    EXPECT_EQ(facebook.code, 1);
    EXPECT_EQ(google.code, 1);
    EXPECT_EQ(log.Count(Platform::LogType::Error, "is not https://"), 2u);
    EXPECT_EQ(log.Count(Platform::LogType::Error, "Google sign-in failed: DeveloperError"), 1u);
}

TEST_F(SignInTest, FacebookStartsWithTheAppLinksOfTheLaunchAndOfTheInstall) {
    IdentityServer deferred(dir.Path() / "deferred",
                            {"--facebook-deferred-link", "reels://promo?code=SPRING"});
    Configure(deferred.Settings());
    Platform::DeepLinkChannel::SetLaunchUrl("reels://open?target_url=reels%3A%2F%2Fbonus&ref=mail&gift=7");
    std::vector<std::string> seen;
    auto listener = [&seen](std::shared_ptr<Framework::AppLinkResult> r) {
        const auto& v = r->Value();
        seen.push_back(v.url + " | " + v.targetUrl + " | " + v.ref + " | " + v.extras.at("gift"));
    };
    Framework::LoginFacebook::AppLinkGetCallback()->Add(listener);
    std::string deferredUrl;
    Framework::LoginFacebook::DeferredAppLinkCallback()->Add(
        [&deferredUrl](std::shared_ptr<Framework::AppLinkResult> r) { deferredUrl = r->Value().targetUrl; });

    Framework::LoginFacebook::Initialize();
    ASSERT_TRUE(FramesUntil([&] { return !seen.empty() && !deferredUrl.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"reels://open?target_url=reels%3A%2F%2Fbonus&ref=mail&gift=7 | "
                                              "reels://bonus | mail | 7"}));
    EXPECT_EQ(deferredUrl, "reels://promo?code=SPRING");
    EXPECT_EQ(Framework::LoginFacebook::DeferredAppLinkUrl(), "reels://promo?code=SPRING");
    EXPECT_TRUE(Platform::FacebookSdk::AdvertiserTrackingEnabled());
    EXPECT_EQ(deferred.Count("/graph/100200300/activities"), 2);  // activation and the deferred link
}

}  // namespace

namespace {

class SigninPanelTest : public SignInTest {
  protected:
    SigninPanelTest() {
        Platform::GameObject* go = Platform::GameObject::Create("SigninPanel");
        status = go->AddComponent<Platform::UI::Text>();
        picture = go->AddComponent<Platform::UI::Image>();
        panel = go->AddComponent<SignInSample::SigninSampleScript>();
        panel->statusText.Reset(status);
        panel->profilePic.Reset(picture);
    }

    bool ShowsLine(const std::string& line) {
        return FramesUntil([&] {
            const auto& m = panel->Messages();
            return std::find(m.begin(), m.end(), line) != m.end();
        });
    }

    Platform::UI::Text* status = nullptr;
    Platform::UI::Image* picture = nullptr;
    SignInSample::SigninSampleScript* panel = nullptr;
};

TEST_F(SigninPanelTest, ASignInShowsTheWelcomeAndLoadsThePicture) {
    TestSupport::HttpTestServer google;
    google.SetResponse("/avatar.png", {.body = "\x89PNG-bytes"});
    google.SetResponse("/google/signin",
                       {.body = nlohmann::json({{"outcome", "success"},
                                                {"user",
                                                 {{"id", "1001"},
                                                  {"display_name", "Ann"},
                                                  {"email", "ann@example.invalid"},
                                                  {"image_url", google.Url("/avatar.png")}}}})
                                    .dump()});
    Configure({{"google_signin_url", google.Url("/google")}, {"google_web_client_id", "web-1"}});
    panel->webClientId.clear();
    panel->Awake();
    panel->OnSignIn();
    ASSERT_TRUE(ShowsLine("Profile image loaded"));
    EXPECT_EQ(std::vector<std::string>(panel->Messages().begin(), panel->Messages().end()),
              (std::vector<std::string>{"Calling SignIn", "Welcome, Ann!", "Email: ann@example.invalid",
                                        "Loading profile image...", "Profile image loaded"}));
    EXPECT_EQ(status->GetText(),
              "Calling SignIn\nWelcome, Ann!\nEmail: ann@example.invalid\nLoading profile image...\n"
              "Profile image loaded");
    EXPECT_EQ(std::string(panel->ProfilePicture().begin(), panel->ProfilePicture().end()), "\x89PNG-bytes");
    EXPECT_TRUE(picture->Enabled());
    EXPECT_EQ(log.Count(Platform::LogType::Log, "Profile image loaded successfully"), 1u);
    EXPECT_EQ(Platform::GoogleSignIn::Configuration().webClientId, "web-1");

    // A sixth line pushes out the first.
    panel->CheckVPN();
    EXPECT_EQ(panel->Messages().size(), 5u);
    EXPECT_EQ(panel->Messages().front(), "Welcome, Ann!");
    EXPECT_THAT(panel->Messages().back(), testing::MatchesRegex("IsVPNConnected: (True|False)"));
    panel->OnSignOut();
    EXPECT_EQ(panel->Messages().back(), "Signed out successfully");
    EXPECT_FALSE(picture->Enabled());
    EXPECT_TRUE(panel->ProfilePicture().empty());
}

TEST_F(SigninPanelTest, FailuresShowTheirStatusAndMessage) {
    server.SetOutcome("google", "error");
    panel->OnSignIn();
    ASSERT_TRUE(ShowsLine("Error: InternalError"));
    EXPECT_EQ(panel->Messages().back(), "Message: Sign-in failed.");
    EXPECT_EQ(log.Count(Platform::LogType::Error, "Google Sign-In Error: InternalError - Sign-in failed."),
              1u);
    server.SetOutcome("google", "cancel");
    panel->OnGamesSignIn();
    ASSERT_TRUE(ShowsLine("Sign-in canceled by user"));
    EXPECT_TRUE(Platform::GoogleSignIn::Configuration().useGameSignIn);
    EXPECT_FALSE(Platform::GoogleSignIn::Configuration().requestIdToken);
}

}  // namespace
