#include "app/fleet_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace App {
namespace {

std::optional<int64_t> Whole(const std::string& text, int64_t minimum, int64_t maximum) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < minimum ||
        value > maximum) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Seconds(const std::string& text, double minimum) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < minimum || value > 31'536'000) {
        return std::nullopt;
    }
    return value;
}

using Setter = std::function<std::string(FleetOptions&, const std::string&)>;

std::string SetWhole(int64_t& target, const std::string& value, const char* flag, int64_t minimum,
                     int64_t maximum) {
    const std::optional<int64_t> parsed = Whole(value, minimum, maximum);
    if (!parsed) {
        return std::string(flag) + " takes a whole number from " + std::to_string(minimum) + " to " +
               std::to_string(maximum) + ", not '" + value + "'";
    }
    target = *parsed;
    return {};
}

std::string SetSeconds(double& target, const std::string& value, const char* flag, double minimum) {
    const std::optional<double> parsed = Seconds(value, minimum);
    if (!parsed || (minimum > 0 && *parsed <= 0)) {
        return std::string(flag) + " takes a number of seconds" + (minimum > 0 ? " above 0" : "") +
               ", not '" + value + "'";
    }
    target = *parsed;
    return {};
}

const std::map<std::string, Setter>& Setters() {
    static const std::map<std::string, Setter> setters = {
        {"--clients",
         [](FleetOptions& o, const std::string& v) {
             return SetWhole(o.clients, v, "--clients", 1, FleetOptions::MAX_CLIENTS);
         }},
        {"--package",
         [](FleetOptions& o, const std::string& v) { return (o.packageDir = v, std::string()); }},
        {"--data-root",
         [](FleetOptions& o, const std::string& v) { return (o.dataRoot = v, std::string()); }},
        {"--seed-data",
         [](FleetOptions& o, const std::string& v) { return (o.seedDataDir = v, std::string()); }},
        {"--json", [](FleetOptions& o, const std::string& v) { return (o.jsonFile = v, std::string()); }},
        {"--client-binary",
         [](FleetOptions& o, const std::string& v) { return (o.clientBinary = v, std::string()); }},
        {"--frames", [](FleetOptions& o,
                        const std::string& v) { return SetWhole(o.frames, v, "--frames", 1, INT32_MAX); }},
        {"--seconds",
         [](FleetOptions& o, const std::string& v) { return SetSeconds(o.seconds, v, "--seconds", 1e-9); }},
        {"--ramp-up", [](FleetOptions& o,
                         const std::string& v) { return SetSeconds(o.rampUpSeconds, v, "--ramp-up", 0); }},
        {"--grace",
         [](FleetOptions& o, const std::string& v) { return SetSeconds(o.graceSeconds, v, "--grace", 0); }},
        {"--fps",
         [](FleetOptions& o, const std::string& v) {
             int64_t fps = 0;
             std::string error = SetWhole(fps, v, "--fps", 0, 1000);
             o.fps = static_cast<int>(fps);
             return error;
         }},
        {"--shard",
         [](FleetOptions& o, const std::string& v) {
             std::string error;
             if (const std::optional<FleetShard> shard = FleetShard::Parse(v, error)) {
                 o.shard = *shard;
             }
             return error;
         }},
    };
    return setters;
}

std::string CheckComplete(const FleetOptions& options) {
    if (options.clients == 0 || options.packageDir.empty() || options.dataRoot.empty()) {
        return "--clients, --package and --data-root are required";
    }
    if (options.frames > 0 && options.seconds > 0) {
        return "--frames and --seconds exclude each other";
    }
    if (options.shard.Count() > options.clients) {
        return "--shard " + options.shard.ToString() + ": more shards than the " +
               std::to_string(options.clients) + " clients";
    }
    return {};
}

}  // namespace

std::string FleetOptions::Usage() {
    return "usage: reelshell fleet --clients N --package DIR --data-root DIR [--frames N | --seconds S]\n"
           "                      [--ramp-up S] [--seed-data DIR] [--shard I/N] [--fps N] [--grace S]\n"
           "                      [--json FILE] [--client-binary PATH]\n"
           "Starts N headless clients of one package, each its own process with its own data directory\n"
           "DIR/client-NNNNN, and reports what they did.\n"
           "  --clients N        clients of the whole fleet (1 to 100000)\n"
           "  --frames N         each client quits by itself after N frames\n"
           "  --seconds S        the clients run S seconds after the last one started, then are stopped\n"
           "                     (neither: until SIGINT or SIGTERM)\n"
           "  --ramp-up S        spread the starts evenly over S seconds (default 0: all at once)\n"
           "  --seed-data DIR    an updated data directory: its downloaded bundles are hard-linked into "
           "each\n"
           "                     client's, its other files copied (never its device identity or its logs)\n"
           "  --shard I/N        start the I-th of N equal shares of the clients, counted from 0, with the\n"
           "                     same client indices (and so data directories) as in one big fleet\n"
           "  --fps N            the clients' frame rate (default 10; 0: the game's own)\n"
           "  --grace S          seconds between SIGTERM and SIGKILL at the end (default 10)\n"
           "  --json FILE        also write the figures, per client and in total, as JSON\n"
           "  --client-binary P  the program each client runs (default: this reelshell)\n"
           "A line of live figures goes to standard error, the summary to standard output. The exit status "
           "is\n"
           "0 when every client ran and ended cleanly, 1 when one failed, 2 for a bad command line.\n";
}

std::optional<FleetOptions> FleetOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    FleetOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            return options;
        }
        const auto setter = Setters().find(flag);
        if (setter == Setters().end()) {
            error = "fleet: unknown option '" + flag + "'";
            return std::nullopt;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = "fleet: " + flag + " needs a value";
            return std::nullopt;
        }
        error = setter->second(options, args[++i]);
        if (!error.empty()) {
            error = "fleet: " + error;
            return std::nullopt;
        }
    }
    error = CheckComplete(options);
    if (!error.empty()) {
        error = "fleet: " + error;
        return std::nullopt;
    }
    return options;
}

}  // namespace App
