// The update state machine: from start-up through the network check, the version record and the resource
// update to the start of the game. One process-wide instance; main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "update/update_context.h"
#include "update/update_state.h"

namespace Framework::Core {
class MyGameManager;
}

namespace Framework {

class UpdateMachine {
  public:
    using StateFactory = std::function<std::unique_ptr<UpdateState>()>;

    static constexpr const char* StartupName = "Startup";
    static constexpr const char* CheckNetworkName = "CheckNetwork";
    static constexpr const char* LoadVersionsName = "LoadVersions";
    static constexpr const char* CompareVersionName = "CompareVersion";
    static constexpr const char* AppUpdateName = "AppUpdate";
    static constexpr const char* ResUpdateName = "ResUpdate";
    static constexpr const char* FinishUpdateName = "FinishUpdate";
    static constexpr const char* StartGameName = "StartGame";
    static constexpr const char* ShowUpdateErrorName = "ShowUpdateError";

    static UpdateMachine& Instance();
    static const char* EntryName() { return StartupName; }

    // Starts a run on the host's routines; refused (with an error log) while a run is active.
    void Start(Core::MyGameManager* host);
    // Leaves the current state and enters the named one; an unknown name is logged and changes nothing.
    void ChangeState(const std::string& name);
    void AddState(const std::string& name, std::unique_ptr<UpdateState> state);
    UpdateState* Get(const std::string& name) const;
    void RegisterStates();
    // Ends the run once; the current state is not exited.
    void NotifyFinished();

    UpdateContext& Context() { return *context_; }
    // The host of the running states; null when the run finished or the host is gone.
    Core::MyGameManager* Host() const;
    bool IsRunning() const { return _running; }
    bool IsFinished() const { return _finished; }
    const std::string& CurrentName() const { return currentName_; }
    // Calls of Start, refused ones included.
    int StartCount() const { return startCount_; }
    // A run got as far as the game start, in this process (a later run after a reboot may still go on).
    bool HasStartedGame() const { return finishedRuns_ > 0; }

    // Where the resource download plugs in: the factory makes the state registered as "ResUpdate". Without
    // one, a state that fetches nothing and moves on to "FinishUpdate" stands in (see DefaultResUpdate).
    static void SetResUpdateFactory(StateFactory factory);

    // Stops the current state and forgets the run (a new engine; tests).
    void ResetForTests();

  private:
    UpdateMachine() = default;
    void ExitCurrent();

    std::unique_ptr<UpdateContext> context_ = std::make_unique<UpdateContext>();
    Core::MyGameManager* host_ = nullptr;
    std::map<std::string, std::unique_ptr<UpdateState>> _states;
    UpdateState* _current = nullptr;
    std::string currentName_;
    bool _running = false;
    bool _finished = false;
    int startCount_ = 0;
    int finishedRuns_ = 0;
    static inline StateFactory resUpdateFactory_;
};

}  // namespace Framework
