#include "app/fleet_summary.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <fmt/format.h>

#include "app/fleet_figures.h"

namespace App {
namespace {

constexpr double MEGABYTE = 1e6;

struct Spread {
    double least = 0;
    double median = 0;
    double most = 0;
};

// Over the clients that ran; a fleet of none has zeros.
Spread SpreadOf(const FleetRun& run, const std::function<double(const FleetClient&)>& value) {
    std::vector<double> values;
    for (const FleetClient& client : run.clients) {
        if (client.Outcome() != ClientOutcome::NotStarted) {
            values.push_back(value(client));
        }
    }
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

std::string Row(const std::string& name, const std::string& total, const Spread& spread, int decimals) {
    return fmt::format("  {:<22}{:>12}{:>12.{}f}{:>12.{}f}{:>12.{}f}\n", name, total, spread.least, decimals,
                       spread.median, decimals, spread.most, decimals);
}

double Duration(const FleetRun& run) {
    return std::max(0.0, run.endedAt - run.startedAt);
}

std::string Failures(const FleetRun& run) {
    std::string out;
    size_t listed = 0;
    for (const FleetClient& client : run.clients) {
        if (!client.Failed()) {
            continue;
        }
        if (++listed > FleetSummary::LISTED_FAILURES) {
            out += "  ... and more; --json lists every client\n";
            break;
        }
        out += fmt::format("  {} {}: {}\n", FleetClient::DirectoryName(client.Index()),
                           ClientOutcomeName(client.Outcome()), client.FailureReason());
        for (const std::string& line : client.LastLogLines()) {
            out += "      | " + line + "\n";
        }
    }
    return out;
}

}  // namespace

std::string FleetSummary::Table(const FleetOptions& options, const FleetRun& run) {
    const FleetFigures figures = FleetFigures::Of(run.clients);
    const double seconds = Duration(run);
    std::string out = fmt::format(
        "fleet: {} client(s) of {} (shard {}: clients {} to {}), {:.1f} s{}\n", run.clients.size(),
        options.clients, options.shard.ToString(), options.shard.First(options.clients),
        options.shard.Last(options.clients) - 1, seconds, run.interrupted ? ", ended by a signal" : "");
    out += fmt::format("  {:<22}{:>12}{:>12}{:>12}{:>12}\n", "figure", "total", "least", "median", "most");
    const auto figure = [](const char* name) {
        return [name](const FleetClient& client) { return client.Report().Figure(name); };
    };
    out += Row("connected at the end", std::to_string(figures.connected),
               SpreadOf(run, [](const FleetClient& c) { return c.Connected() ? 1.0 : 0.0; }), 0);
    out += Row("spins", fmt::format("{:.0f}", figures.spins), SpreadOf(run, figure(ClientReport::Spins)), 0);
    out += Row("spins per second", fmt::format("{:.1f}", seconds > 0 ? figures.spins / seconds : 0),
               SpreadOf(run,
                        [](const FleetClient& c) {
                            const double ran =
                                (c.EndedAt() > c.StartedAt() ? c.EndedAt() : c.StartedAt()) - c.StartedAt();
                            return ran > 0 ? c.Report().Figure(ClientReport::Spins) / ran : 0;
                        }),
               2);
    out += Row("reconnects", fmt::format("{:.0f}", figures.reconnects),
               SpreadOf(run, figure(ClientReport::Reconnects)), 0);
    out += Row("heartbeat answers", fmt::format("{:.0f}", figures.heartbeatAnswers),
               SpreadOf(run, figure(ClientReport::HeartbeatAnswers)), 0);
    out += Row("connect failures", fmt::format("{:.0f}", figures.connectFailures),
               SpreadOf(run, figure(ClientReport::ConnectFailures)), 0);
    out += Row("errors", std::to_string(figures.errors),
               SpreadOf(run, [](const FleetClient& c) { return static_cast<double>(c.Report().errors); }), 0);
    out += Row("peak RSS (MB)", "",
               SpreadOf(run, [](const FleetClient& c) { return c.PeakRssBytes() / MEGABYTE; }), 1);
    out += Row(
        "PSS at the end (MB)", "",
        SpreadOf(run, [](const FleetClient& c) { return std::max<int64_t>(0, c.PssBytes()) / MEGABYTE; }), 1);
    out += Row("CPU (s)", fmt::format("{:.1f}", figures.cpuSeconds),
               SpreadOf(run, [](const FleetClient& c) { return c.CpuSeconds(); }), 2);
    out += fmt::format("  ended: {} finished, {} died, {} hung, {} not started\n", figures.finished,
                       figures.died, figures.hung, figures.notStarted);
    return out + Failures(run);
}

nlohmann::json FleetSummary::ClientJson(const FleetClient& client, double runStartedAt) {
    const ClientReport& report = client.Report();
    nlohmann::json figures = nlohmann::json::object();
    for (const auto& [name, value] : report.figures) {
        figures[name] = value;
    }
    nlohmann::json out = {
        {"index", client.Index()},
        {"data_dir", client.DataDir()},
        {"outcome", ClientOutcomeName(client.Outcome())},
        {"connected", client.Connected()},
        {"ever_connected", client.EverConnected()},
        {"spins", report.Figure(ClientReport::Spins)},
        {"reconnects", report.Figure(ClientReport::Reconnects)},
        {"heartbeat_answers", report.Figure(ClientReport::HeartbeatAnswers)},
        {"connect_failures", report.Figure(ClientReport::ConnectFailures)},
        {"errors", report.errors},
        {"frames", report.frames},
        {"peak_rss_bytes", client.PeakRssBytes()},
        {"pss_bytes", client.PssBytes()},
        {"cpu_seconds", client.CpuSeconds()},
        {"started_at", client.StartedAt() >= 0 ? client.StartedAt() - runStartedAt : -1},
        {"ended_at", client.EndedAt() >= 0 ? client.EndedAt() - runStartedAt : -1},
        {"figures", std::move(figures)},
        {"bad_reports", client.BadReports()},
    };
    if (const std::optional<Platform::ProcessExit>& ended = client.Exit()) {
        out["exit"] = ended->Describe();
        out["exit_code"] = ended->code;
        out["exit_signal"] = ended->signal;
    } else {
        out["exit"] = nullptr;
    }
    if (client.Failed()) {
        out["failure"] = client.FailureReason();
        out["last_log_lines"] = client.LastLogLines();
    }
    return out;
}

nlohmann::json FleetSummary::Json(const FleetOptions& options, const FleetRun& run) {
    const FleetFigures figures = FleetFigures::Of(run.clients);
    nlohmann::json clients = nlohmann::json::array();
    for (const FleetClient& client : run.clients) {
        clients.push_back(ClientJson(client, run.startedAt));
    }
    return {
        {"clients_in_fleet", options.clients},
        {"shard",
         {{"index", options.shard.Index()},
          {"count", options.shard.Count()},
          {"first_client", options.shard.First(options.clients)},
          {"last_client", options.shard.Last(options.clients) - 1}}},
        {"seconds", Duration(run)},
        {"interrupted", run.interrupted},
        {"data_root_full", run.dataRootFull},
        {"totals",
         {{"clients", figures.clients},
          {"finished", figures.finished},
          {"died", figures.died},
          {"hung", figures.hung},
          {"not_started", figures.notStarted},
          {"failed", figures.Failed()},
          {"connected", figures.connected},
          {"spins", figures.spins},
          {"reconnects", figures.reconnects},
          {"heartbeat_answers", figures.heartbeatAnswers},
          {"connect_failures", figures.connectFailures},
          {"errors", figures.errors},
          {"cpu_seconds", figures.cpuSeconds}}},
        {"per_client", std::move(clients)},
    };
}

}  // namespace App
