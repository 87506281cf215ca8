#include "app/fleet_figures.h"

namespace App {

FleetFigures FleetFigures::Of(const std::vector<FleetClient>& clients) {
    FleetFigures figures;
    figures.clients = static_cast<int64_t>(clients.size());
    for (const FleetClient& client : clients) {
        switch (client.Outcome()) {
            case ClientOutcome::Pending:
                ++(client.Running() ? figures.running : figures.pending);
                break;
            case ClientOutcome::Finished:
                ++figures.finished;
                break;
            case ClientOutcome::Died:
                ++figures.died;
                break;
            case ClientOutcome::Hung:
                ++figures.hung;
                break;
            case ClientOutcome::NotStarted:
                ++figures.notStarted;
                break;
        }
        figures.connected += client.Connected() ? 1 : 0;
        const ClientReport& report = client.Report();
        figures.spins += report.Figure(ClientReport::Spins);
        figures.reconnects += report.Figure(ClientReport::Reconnects);
        figures.heartbeatAnswers += report.Figure(ClientReport::HeartbeatAnswers);
        figures.connectFailures += report.Figure(ClientReport::ConnectFailures);
        figures.errors += report.errors;
        if (client.Running() && client.LastUsage()) {
            figures.rssBytes += client.LastUsage()->rssBytes;
        }
        figures.cpuSeconds += client.CpuSeconds();
    }
    return figures;
}

}  // namespace App
