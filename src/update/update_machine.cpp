/*
 * Owns the update states and runs them one at a time for a host. Start builds a fresh context and
 * a fresh set of states and enters the first one; ChangeState then moves between them until
 * NotifyFinished marks the run as over. Start also installs the reboot steps, so a reboot shows
 * the boot screen again and leads back into Start.
 */
#include "update/update_machine.h"

#include "boot/my_game_manager.h"
#include "boot/version_manager.h"
#include "platform/engine/debug.h"
#include "platform/sdk/service_log.h"
#include "update/app_update.h"
#include "update/states/check_network.h"
#include "update/states/compare_version.h"
#include "update/states/default_res_update.h"
#include "update/states/finish_update.h"
#include "update/states/load_versions.h"
#include "update/states/show_update_error.h"
#include "update/states/start_game.h"
#include "update/states/startup.h"
#include "update/ui_update.h"
#include "update/update_language.h"

namespace Framework {

UpdateMachine& UpdateMachine::Instance() {
    static UpdateMachine machine;
    return machine;
}

Core::MyGameManager* UpdateMachine::Host() const {
    // The host may have been destroyed with its scene object (its routines went with it).
    if (host_ == nullptr || !Core::MyGameManager::HasInstance() || Core::MyGameManager::Instance() != host_) {
        return nullptr;
    }
    return host_;
}

void UpdateMachine::Start(Core::MyGameManager* host) {
    ++startCount_;
    // Once the update has run, a reboot of the game host runs it again from its first state.
    Core::MyGameManager::SetRebootSteps(
        {.BeforeReset =
             [] {
                 UIUpdate::instance().Init();
                 // A fill of 0.05 lies under the 0.1 limit of UpdateTextProgress, so the checking
                 // text set by Init stays.
                 UIUpdate::instance().SetProgress(0.05f);
             },
         .AfterReset = [](Core::MyGameManager* rebooted) { UpdateMachine::Instance().Start(rebooted); }});
    Platform::ServiceLog::Write("UpdateMachine", "Start");
    // A run whose host is gone can never continue; only a live one blocks a new start.
    if (_running && Host() != nullptr) {
        Platform::Debug::LogError("UpdateMachine already running");
        return;
    }
    // Stops the old state while its context still exists, as the next lines replace it.
    ExitCurrent();
    host_ = host;
    _finished = false;
    context_ = std::make_unique<UpdateContext>();
    VersionManager::Init();
    UpdateLanguage::Load();
    RegisterStates();
    // Set before the first state is entered: if that state got as far as NotifyFinished inside
    // Enter, a later assignment would mark the ended run as active again.
    _running = true;
    ChangeState(EntryName());
}

void UpdateMachine::ChangeState(const std::string& name) {
    const auto found = _states.find(name);
    if (found == _states.end()) {
        Platform::Debug::LogError("UpdateMachine unknown state: " + name);
        return;
    }
    // Runs only after the lookup succeeded, so an unknown name leaves the current state going.
    // Naming the current state exits and enters it again.
    ExitCurrent();
    _current = found->second.get();
    currentName_ = name;
    // Comes last, so a state that calls ChangeState from its Enter finds the new state recorded
    // and its own change is not overwritten.
    _current->Enter();
}

// Keeps _current set, so the same state can get Exit more than once, as in Start followed by
// RegisterStates; Exit has to tolerate that.
void UpdateMachine::ExitCurrent() {
    if (_current != nullptr) {
        _current->Exit();
    }
}

void UpdateMachine::AddState(const std::string& name, std::unique_ptr<UpdateState> state) {
    if (!state) {
        return;
    }
    // Replacing a name destroys the state held under it, so that must not be the one _current
    // points to.
    _states[name] = std::move(state);
}

UpdateState* UpdateMachine::Get(const std::string& name) const {
    const auto found = _states.find(name);
    return found == _states.end() ? nullptr : found->second.get();
}

void UpdateMachine::RegisterStates() {
    // _current points into _states, so it is exited and cleared before the map destroys its
    // target.
    ExitCurrent();
    _current = nullptr;
    currentName_.clear();
    _states.clear();
    AddState(StartupName, std::make_unique<Startup>());
    AddState(CheckNetworkName, std::make_unique<CheckNetwork>());
    AddState(LoadVersionsName, std::make_unique<LoadVersions>());
    AddState(CompareVersionName, std::make_unique<CompareVersion>());
    AddState(AppUpdateName, std::make_unique<AppUpdate>());
    // The factory is asked at each registration, so one set during a run takes effect at the next
    // Start. A null result falls back to the default state.
    std::unique_ptr<UpdateState> resUpdate = resUpdateFactory_ ? resUpdateFactory_() : nullptr;
    AddState(ResUpdateName, resUpdate ? std::move(resUpdate) : std::make_unique<DefaultResUpdate>());
    AddState(FinishUpdateName, std::make_unique<FinishUpdate>());
    AddState(StartGameName, std::make_unique<StartGame>());
    AddState(ShowUpdateErrorName, std::make_unique<ShowUpdateError>());
}

void UpdateMachine::NotifyFinished() {
    if (_finished) {
        return;
    }
    // Makes Host() return null from here on. _current stays, and its Exit comes with the next
    // Start or reset.
    host_ = nullptr;
    _running = false;
    _finished = true;
    ++finishedRuns_;
}

void UpdateMachine::SetResUpdateFactory(StateFactory factory) {
    resUpdateFactory_ = std::move(factory);
}

// Keeps startCount_ and the resource update factory, which therefore carry over into the next run.
void UpdateMachine::ResetForTests() {
    ExitCurrent();
    _current = nullptr;
    currentName_.clear();
    _states.clear();
    host_ = nullptr;
    _running = false;
    _finished = false;
    finishedRuns_ = 0;
    context_ = std::make_unique<UpdateContext>();
}

}  // namespace Framework
