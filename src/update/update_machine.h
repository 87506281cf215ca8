// The update state machine's entry: brings the resources up to date and starts the game. Only its start
// is here so far; the states follow with the update pipeline.
#pragma once

namespace Framework::Core {
class MyGameManager;
}

namespace Framework {

class UpdateMachine {
  public:
    static UpdateMachine& Instance();
    // Runs the update states on the host's routines.
    void Start(Core::MyGameManager* host);
    int StartCount() const { return startCount_; }

  private:
    int startCount_ = 0;
};

}  // namespace Framework
