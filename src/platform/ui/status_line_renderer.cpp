/*
 * Decides on each call whether a status is worth writing, and formats it. Show reduces the
 * progress to whole tenths and percents, then the plain or the terminal path compares them and the
 * text with what was recorded last, returning before any formatting if nothing changed. The plain
 * path appends finished lines, the terminal path overwrites a single one, and Finish closes that
 * one.
 */
#include "platform/ui/status_line_renderer.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace Platform::UI {
namespace {

// Keeps 0.7 from reading as 69.99999% in float.
constexpr double STEP_EPSILON = 1e-4;

// NaN needs its own test because it fails both comparisons, and Show would then convert it to int,
// which is undefined.
double Clamp01(float progress) {
    if (std::isnan(progress) || progress < 0.0f) {
        return 0.0;
    }
    return progress > 1.0f ? 1.0 : static_cast<double>(progress);
}

// Bytes from 0x80 up do not count as control characters, so multi-byte UTF-8 characters come
// through whole.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Cuts a UTF-8 text after `maxCodePoints` code points, never inside a character.
std::string CutToCodePoints(std::string text, int maxCodePoints) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character, so only the first byte of each is
        // counted.
        if ((c & 0xC0) == 0x80) {
            continue;
        }
        // This is the first byte of the first character too many. With a limit of 2, "aéb" is cut
        // at index 3, after both bytes of the é.
        if (count == maxCodePoints) {
            text.resize(i);
            return text;
        }
        ++count;
    }
    return text;
}

}  // namespace

// Widths below 20, zero and negative ones included, are raised to 20, so the cut in TerminalLine
// always leaves at least 19 characters.
StatusLineRenderer::StatusLineRenderer(Sink sink, bool isTerminal, int columns)
    : sink_(std::move(sink)), isTerminal_(isTerminal), columns_(columns < 20 ? 20 : columns) {}

std::string StatusLineRenderer::Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (IsControl(static_cast<unsigned char>(c))) {
            c = ' ';
        }
    }
    return out;
}

std::string StatusLineRenderer::Wording(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // A run of digits adds one mark, so "12 of 345 MB" and "13 of 345 MB" both become "#
            // of # MB". Digits right after a literal "#" merge into it.
            if (out.empty() || out.back() != '#') {
                out += '#';
            }
            continue;
        }
        out += IsControl(static_cast<unsigned char>(c)) ? ' ' : c;
    }
    return out;
}

void StatusLineRenderer::Show(std::string_view text, float progress, double nowSeconds) {
    const double p = Clamp01(progress);
    // For 0.7f the product is just under 7, and the epsilon lifts it over, so floor gives 7 and
    // not 6.
    const int tenth = static_cast<int>(std::floor(p * 10 + STEP_EPSILON));
    const int percent = static_cast<int>(std::floor(p * 100 + STEP_EPSILON));
    if (isTerminal_) {
        ShowTerminal(text, tenth, percent, nowSeconds);
    } else {
        ShowPlain(text, tenth, percent);
    }
}

void StatusLineRenderer::ShowPlain(std::string_view text, int tenth, int percent) {
    if (drawn_ && text == text_ && tenth == tenth_) {
        return;
    }
    std::string wording = Wording(text);
    const bool changed = !drawn_ || tenth != tenth_ || wording != wording_;
    // The text is recorded even when nothing gets printed, so the next call with the same text
    // returns early without working out the wording again.
    text_.assign(text);
    tenth_ = tenth;
    wording_ = std::move(wording);
    if (!changed) {
        return;
    }
    drawn_ = true;
    percent_ = percent;
    sink_(fmt::format("[{:3}%] {}\n", percent, Printable(text)));
}

void StatusLineRenderer::ShowTerminal(std::string_view text, int tenth, int percent, double nowSeconds) {
    if (drawn_ && !invalidated_ && text == text_ && percent == percent_) {
        return;
    }
    std::string wording = Wording(text);
    const bool urgent = !drawn_ || invalidated_ || tenth != tenth_ || wording != wording_;
    // Nothing is recorded on this return, so a state that still differs is compared again on the
    // next call and drawn once 0.1 seconds have passed since the last draw.
    if (!urgent && nowSeconds - drawnAt_ < MIN_REDRAW_SECONDS) {
        return;
    }
    drawn_ = true;
    invalidated_ = false;
    text_.assign(text);
    wording_ = std::move(wording);
    tenth_ = tenth;
    percent_ = percent;
    drawnAt_ = nowSeconds;
    // The cursor is left at the start of the line: a log line written meanwhile then replaces the status
    // line instead of being glued to its end, and the next draw goes on the line below it.
    sink_("\r" + TerminalLine(text, percent) + "\x1b[K\r");
}

std::string StatusLineRenderer::TerminalLine(std::string_view text, int percent) const {
    // Integer division rounds down: 50% fills 12 of the 24 cells and 99% fills 23, so the bar is
    // full only at 100%.
    const int filled = percent * BAR_WIDTH / 100;
    std::string line = "[";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(BAR_WIDTH - filled), '-');
    line += fmt::format("] {:3}% ", percent);
    line += Printable(text);
    // The last column stays free: writing into it makes some terminals wrap.
    return CutToCodePoints(std::move(line), columns_ - 1);
}

void StatusLineRenderer::Finish() {
    if (!isTerminal_ || !drawn_) {
        return;
    }
    sink_("\r" + TerminalLine(text_, percent_) + "\x1b[K\n");
    // A second Finish now does nothing, and the next Show draws at once on the new line.
    drawn_ = false;
}

}  // namespace Platform::UI
