// The fleet's live status line: redrawn in place on a terminal, plain lines every few seconds elsewhere,
// rates over the time since the previous line.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/fleet_status_line.h"

namespace FleetStatusLineTests {

using App::FleetFigures;
using App::FleetStatusLine;

// Stands in for the terminal or log the line is written to. The temporary file vanishes when
// fclose, the deleter, closes it. Text() flushes and rewinds first because C requires that between
// writing and reading one stream.
struct File {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{std::tmpfile(), &std::fclose};
    std::string Text() const {
        std::fflush(file.get());
        std::rewind(file.get());
        std::string text;
        for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
};

// Only spins and CPU time vary, the two figures shown as rates; the rest stay fixed so the
// expected text does too.
FleetFigures Figures(double spins, double cpu) {
    FleetFigures figures;
    figures.running = 3;
    figures.connected = 2;
    figures.finished = 1;
    figures.died = 1;
    figures.spins = spins;
    figures.reconnects = 4;
    figures.errors = 5;
    figures.rssBytes = 60'000'000;
    figures.cpuSeconds = cpu;
    return figures;
}

TEST(FleetStatusLineTest, ATerminalGetsOneLineRedrawnEverySecond) {
    File out;
    FleetStatusLine line(out.file.get(), true);
    line.Update(10, Figures(0, 0));
    line.Update(10.5, Figures(50, 1));  // within the second: nothing
    // Rates run from the last line drawn, not from the skipped update: 200 spins over 2 s are
    // 100.0, 3 CPU seconds over 2 s are 1.50 cores. Measured from 10.5 it would be 2 / 1.5, or
    // 1.33 cores.
    line.Update(12, Figures(200, 3));
    line.Finish();
    EXPECT_EQ(out.Text(),
              "\rfleet 0s: 3 running, 2 connected, 1 finished, 1 failed | 0.0 spins/s, 4 reconnects, 5 "
              "errors | RSS "
              "60.0 MB, CPU 0.00 cores\033[K"
              "\rfleet 2s: 3 running, 2 connected, 1 finished, 1 failed | 100.0 spins/s, 4 reconnects, 5 "
              "errors | RSS "
              "60.0 MB, CPU 1.50 cores\033[K\n");
}

TEST(FleetStatusLineTest, ElsewhereAPlainLineEveryFiveSecondsAndAForcedLastOneKeepsTheRates) {
    File out;
    FleetStatusLine line(out.file.get(), false);
    line.Update(0, Figures(0, 0));
    line.Update(4, Figures(40, 1));
    line.Update(5, Figures(50, 1));
    // Forced, so it is written only 0.1 s after the last line. Measured over that gap, 450 spins
    // would read as 4500.0 a second.
    line.Update(5.1, Figures(500, 9), true);
    line.Finish();
    const std::string text = out.Text();
    // Lines at 0, 5 and 5.1; the update at 4 is too early, and Finish adds no newline here.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("fleet 5s: 3 running, 2 connected, 1 finished, 1 failed | 10.0 spins/s"),
              std::string::npos)
        << text;
    // A tenth of a second is too short to measure: the last rates stand.
    EXPECT_NE(
        text.find("fleet 5s: 3 running, 2 connected, 1 finished, 1 failed | 10.0 spins/s, 4 reconnects, 5 "
                  "errors | RSS 60.0 MB, CPU 0.20 cores\n"),
        std::string::npos)
        << text;
}

}  // namespace FleetStatusLineTests
