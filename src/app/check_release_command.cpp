/*
 * Checks a published release from the command line and reports the result as text and an exit
 * status. Run parses the flags, loads the package's deployment settings when a package is named,
 * and hands the CDN root, the release keys and the timeout to a ReleaseChecker. The settings must
 * be loaded before the keys are read from them. Command-line mistakes and a package without
 * deploy.json end with status 2 before the checker is built.
 */
#include "app/check_release_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/release_checker.h"
#include "platform/bundles/trusted_release_keys.h"
#include "platform/device/deploy_settings.h"
#include "platform/http/http_client.h"

namespace App {
namespace {

// An empty packageDir means that no package was given; Parse refuses an empty value, so the two
// cases cannot be confused.
struct CheckReleaseOptions {
    std::string cdn;
    std::string packageDir;
    double timeoutSeconds = CheckReleaseCommand::DEFAULT_TIMEOUT_SECONDS;
    bool help = false;
};

std::optional<CheckReleaseOptions> Parse(const std::vector<std::string>& args, std::string& error) {
    CheckReleaseOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Returns at once, ahead of the check for --cdn, so `check-release --help` is valid alone.
        // A mistake earlier on the line is still reported first.
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            return options;
        }
        if (flag != "--cdn" && flag != "--package" && flag != "--timeout") {
            error = "unknown option '" + flag + "'";
            return std::nullopt;
        }
        // The value is taken as it stands, even when it looks like another flag.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (flag == "--cdn") {
            options.cdn = value;
        } else if (flag == "--package") {
            options.packageDir = value;
        } else {
            // Parsing must use up the whole value: "1.5" passes, while "30s" stops at the s and is
            // refused. Writing straight into the options does no harm on failure, as they are then
            // dropped.
            const auto [end, code] =
                std::from_chars(value.data(), value.data() + value.size(), options.timeoutSeconds);
            // Written as !(x > 0) so that NaN is refused along with zero and negative numbers,
            // since every comparison with NaN is false. Infinity passes that test and is caught by
            // isfinite.
            if (code != std::errc() || end != value.data() + value.size() || !(options.timeoutSeconds > 0) ||
                !std::isfinite(options.timeoutSeconds)) {
                error = "--timeout takes a number of seconds above 0, not '" + value + "'";
                return std::nullopt;
            }
        }
    }
    if (options.cdn.empty()) {
        error = "--cdn URL is required";
        return std::nullopt;
    }
    return options;
}

}  // namespace

const char* CheckReleaseCommand::Usage() {
    return "usage: reelshell check-release --cdn URL [--package DIR] [--timeout S]\n"
           "Checks the release published under the CDN root URL (URL/Android/version.json and what it "
           "names)\n"
           "the way a client of the package would: the version record, each versionlist and its signature\n"
           "(against the package's release_public_keys), every listed file's size and MD5, the manifest's\n"
           "references, every bundle's assets, and that every Lua module compiles. Prints a report; exits 1\n"
           "on any fault.\n"
           "  --cdn URL       a CDN root, as the deployment setting cdn_roots writes one\n"
           "  --package DIR   the app package whose deploy.json (and REELSHELL_* overrides) gives the keys\n"
           "  --timeout S     per file (default 60)\n";
}

int CheckReleaseCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    const std::optional<CheckReleaseOptions> options = Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "reelshell check-release: %s\n%s", error.c_str(), Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    // Decides three things together: whether settings are loaded, what the checker is told, and
    // whether the heading names the package.
    const bool withPackage = !options->packageDir.empty();
    if (withPackage) {
        // Selects the overload that reports through an error code and does not throw, so a
        // directory that cannot be read ends in the same message as a missing file.
        std::error_code missing;
        if (!std::filesystem::is_regular_file(std::filesystem::path(options->packageDir) / "deploy.json",
                                              missing)) {
            std::fprintf(stderr, "reelshell check-release: %s has no deploy.json\n",
                         options->packageDir.c_str());
            return 2;
        }
        // Must stay ahead of FromSettings below, which would otherwise not see this package's
        // keys.
        Platform::DeploySettings::Load(options->packageDir);
    }
    ReleaseChecker checker(options->cdn, Platform::Bundles::TrustedReleaseKeys::FromSettings(), withPackage,
                           options->timeoutSeconds);
    // The joined package text is a temporary that lives until the end of this statement, long
    // enough for printf to read its c_str().
    std::printf("check-release %s/%s%s\n", Platform::HttpClient::UrlForLog(options->cdn).c_str(),
                ReleaseChecker::PlatformFolder,
                withPackage ? (" for the package " + options->packageDir).c_str() : "");
    const ReleaseReport report = checker.Run();
    std::fputs(report.ToText().c_str(), stdout);
    std::fflush(stdout);
    // Comes after the checker's run and the flushed report. The early returns above skip it,
    // having left before the checker was built.
    Platform::HttpClient::Shutdown();
    // Only the report decides between 0 and 1, so scripts can tell a faulty release from a bad
    // command line, which gives 2.
    return report.Passed() ? 0 : 1;
}

}  // namespace App
