// Lets a developer's Ctrl-C stop the script chunk that a console runs, or discard the line typed at its
// prompt, without ending the game. While an Evaluation lives, the first SIGINT (or Request, or the
// evaluation's own poll) marks the chunk interrupted and the script domain's instruction hook raises an
// error in it; while a Prompt lives, a SIGINT asks the console to discard its input line. Otherwise SIGINT
// keeps its meaning: quit. A second SIGINT while an interrupt is still pending quits as usual, so a chunk
// stuck in a host call can still be stopped.
#pragma once

#include <functional>

namespace Platform {

class ScriptInterrupt {
  public:
    ScriptInterrupt() = delete;

    // Arms the interrupt for one console evaluation. `poll`, when given, is asked at each check whether an
    // interrupt arrived some other way (a console client's interrupt byte). Main thread; not nested.
    class Evaluation {
      public:
        explicit Evaluation(std::function<bool()> poll = {});
        ~Evaluation();
        Evaluation(const Evaluation&) = delete;
        Evaluation& operator=(const Evaluation&) = delete;
    };

    // Marks the console as waiting at its prompt on the terminal. Main thread.
    class Prompt {
      public:
        Prompt();
        ~Prompt();
        Prompt(const Prompt&) = delete;
        Prompt& operator=(const Prompt&) = delete;
    };

    // True once the running evaluation was interrupted; stays true until the evaluation ends, so a chunk
    // that catches the error in a loop is raised again. Main thread (it runs the poll).
    static bool Requested();
    // Interrupts the running evaluation; nothing when none runs. Any thread.
    static void Request();
    // True once after a SIGINT arrived at the prompt. Main thread.
    static bool TakeLineCancel();

    // For the quit-signal handler: true when the signal was taken by an evaluation or the prompt.
    // Async-signal-safe.
    static bool TakeSignal();
};

}  // namespace Platform
