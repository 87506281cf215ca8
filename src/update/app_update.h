// "AppUpdate": the store has a newer app. Shows the store-update dialog and holds the run there for
// good: the player must install the new app.
#pragma once

#include "update/update_state.h"

namespace Framework {

class AppUpdate : public UpdateState {
  public:
    static constexpr const char* StateName = "AppUpdate";

    Platform::Routine Run() override;
    // The dialog's button: opens the store page of the app identity's market link.
    static void OpenStore();
};

}  // namespace Framework
