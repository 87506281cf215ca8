// The diagnostic panel for Google Sign-In: buttons that sign in (interactively, silently, for games), sign
// out and disconnect, and a status text of the last five lines that says what came of it, with the
// account's picture fetched over HTTP. Answers of the sign-in client continue on the main thread.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/sdk/google_sign_in.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace SignInSample {

class SigninSampleScript : public Platform::MonoBehaviour {
  public:
    static constexpr size_t MaxStatusMessages = 5;

    static const Platform::TypeInfo& StaticType();
    const Platform::TypeInfo& GetTypeInfo() const override;

    Platform::Ref<Platform::UI::Text> statusText;
    Platform::Ref<Platform::UI::Image> profilePic;
    // Defaults to the app's web client id (the setting "google_web_client_id").
    std::string webClientId;

    void Awake() override;

    void OnSignIn();
    void OnSignInSilently();
    void OnGamesSignIn();
    void OnSignOut();
    void OnDisconnect();
    void CheckVPN();

    void AddStatusText(const std::string& line);
    const std::deque<std::string>& Messages() const { return messages_; }
    // The account picture as fetched (the image shows it once loaded); empty when there is none.
    const std::vector<uint8_t>& ProfilePicture() const { return picture_; }

  private:
    void BeginSignIn(bool silent, bool games, const char* line);
    void OnAuthenticationFinished(const Platform::GoogleSignInTask& task);
    void ShowUser(const Platform::GoogleSignInUser& user);
    void ClearPicture();
    Platform::Routine LoadProfileImage(std::string url);

    Platform::GoogleSignInConfiguration configuration_;
    std::deque<std::string> messages_;
    std::vector<uint8_t> picture_;
};

}  // namespace SignInSample
