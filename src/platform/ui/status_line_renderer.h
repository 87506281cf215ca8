// Turns a status text and a progress (0..1) into console output, the way package managers show progress.
// On a terminal one line is redrawn in place ("\r", an ASCII bar, clear to end of line), at most ten times
// a second unless the wording or the tenth changes; otherwise a plain line is printed only when the
// wording changes or the progress crosses a tenth, so a log file gets a handful of lines per phase.
// Numbers inside the text (byte counts) do not count as a change of wording. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform::UI {

class StatusLineRenderer {
  public:
    using Sink = std::function<void(std::string_view)>;

    static constexpr int BAR_WIDTH = 24;
    static constexpr double MIN_REDRAW_SECONDS = 0.1;

    // `columns` is the terminal width; lines are cut to fit it so the in-place redraw never wraps.
    StatusLineRenderer(Sink sink, bool isTerminal, int columns = 80);

    // Called every frame with the current state; writes only when the rules above say so.
    void Show(std::string_view text, float progress, double nowSeconds);
    // Something else wrote to the terminal over the line: draw it afresh on the next Show.
    void Invalidate() { invalidated_ = true; }
    // Leaves the last state on screen and moves to a new line, so later output does not overwrite it.
    void Finish();

    // The text with every control character turned into a space (a text could otherwise move the cursor
    // or send escape sequences to the terminal) and every run of digits into one "#".
    static std::string Wording(std::string_view text);

  private:
    void ShowPlain(std::string_view text, int tenth, int percent);
    void ShowTerminal(std::string_view text, int tenth, int percent, double nowSeconds);
    std::string TerminalLine(std::string_view text, int percent) const;
    static std::string Printable(std::string_view text);

    Sink sink_;
    bool isTerminal_;
    int columns_;

    // What was written last.
    bool drawn_ = false;
    std::string text_;
    std::string wording_;
    int tenth_ = -1;
    int percent_ = -1;
    double drawnAt_ = 0;
    bool invalidated_ = false;
};

}  // namespace Platform::UI
