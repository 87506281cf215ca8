/*
 * Feeds the status of two interface elements to a renderer once per frame. Awake picks standard
 * output unless SetOutput has already supplied a renderer. OnEnable subscribes to log messages,
 * whose handler only raises a shared flag; LateUpdate turns that flag into a redraw, and OnDisable
 * unsubscribes before it finishes the line.
 */
#include "platform/ui/console_status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/engine/debug.h"
#include "platform/engine/time.h"
#include "platform/engine/type_builder.h"

namespace Platform::UI {
namespace {

// Asks the terminal first, then the COLUMNS variable, then settles for 80. A width of 0, or a
// variable that does not start with a positive number, counts as unknown and falls through.
int TerminalColumns() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    if (const char* columns = std::getenv("COLUMNS")) {
        const int value = std::atoi(columns);
        if (value > 0) {
            return value;
        }
    }
    return 80;
}

}  // namespace

const TypeInfo& ConsoleStatusLine::StaticType() {
    static const TypeInfo type = TypeBuilder<ConsoleStatusLine>("Engine.UI.ConsoleStatusLine")
                                     .Base<MonoBehaviour>()
                                     .Creatable()
                                     .Field("text", &ConsoleStatusLine::text)
                                     .Field("progress", &ConsoleStatusLine::progress)
                                     .Build();
    return type;
}

const TypeInfo& ConsoleStatusLine::GetTypeInfo() const {
    return StaticType();
}

StatusLineRenderer ConsoleStatusLine::StandardOutput() {
    const bool isTerminal = isatty(STDOUT_FILENO) == 1;
    auto sink = [](std::string_view output) {
        std::fwrite(output.data(), 1, output.size(), stdout);
        std::fflush(stdout);
    };
    // The width matters only on a terminal; plain lines are not cut to it.
    return StatusLineRenderer(sink, isTerminal, isTerminal ? TerminalColumns() : 80);
}

void ConsoleStatusLine::SetOutput(StatusLineRenderer::Sink sink, bool isTerminal, int columns) {
    // The new renderer starts with nothing drawn, so its first Show writes whatever the state is.
    renderer_.emplace(std::move(sink), isTerminal, columns);
}

void ConsoleStatusLine::Awake() {
    if (!renderer_) {
        renderer_.emplace(StandardOutput());
    }
}

void ConsoleStatusLine::OnEnable() {
    // The handler captures the shared flag and not the component, so a late call still finds live
    // memory after the component is gone.
    std::shared_ptr<std::atomic<bool>> written = logWritten_;
    logSubscription_ =
        Debug::LogMessageReceived().Add([written](const std::string&, const std::string&, LogType) {
            // Only the console sink writes over the line; a log that is not printed leaves it intact.
            if (Debug::ConsoleEnabled()) {
                written->store(true);
            }
        });
}

void ConsoleStatusLine::LateUpdate() {
    if (!renderer_) {
        return;
    }
    const Text* source = text.Get();
    const Image* fill = progress.Get();
    if (source == nullptr && fill == nullptr) {
        return;
    }
    // Reading and clearing in one atomic step keeps a log that arrives in between from being lost.
    // It is raised again for the next frame instead.
    if (logWritten_->exchange(false)) {
        renderer_->Invalidate();
    }
    // One missing element is enough to go on with: without a text the line shows only the
    // progress, without an image it shows 0%.
    static const std::string none;
    renderer_->Show(source != nullptr ? source->GetText() : none, fill != nullptr ? fill->FillAmount() : 0.0f,
                    Time::RealtimeSinceStartup());
}

void ConsoleStatusLine::OnDisable() {
    Debug::LogMessageReceived().Remove(logSubscription_);
    logSubscription_ = 0;
    if (renderer_) {
        renderer_->Finish();
    }
}

}  // namespace Platform::UI
