#include "boot/version_manager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "base/ascii.h"
#include "base/exceptions.h"
#include "boot/define.h"
#include "platform/device/deploy_settings.h"
#include "platform/device/package_files.h"
#include "platform/engine/application.h"
#include "platform/engine/debug.h"
#include "platform/engine/stack_trace.h"
#include "util/file_util.h"
#include "util/logger.h"

namespace Framework {
namespace {

// How much of a bad file's text a log line quotes.
constexpr size_t kQuoteLimit = 64;

// Returns a view into the argument's own characters, so the source text must outlive the result.
// Text of white space alone gives an empty view.
std::string_view Trim(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string_view::npos) {
        return {};
    }
    const size_t end = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(begin, end - begin + 1);
}

std::string Quote(std::string_view text) {
    if (text.size() > kQuoteLimit) {
        return "\"" + std::string(text.substr(0, kQuoteLimit)) + "...\"";
    }
    return "\"" + std::string(text) + "\"";
}

// A decimal integer with surrounding white space and an optional sign; throws System::FormatException
// with the reason otherwise, as the version comparison reports it.
int ParseIntOrThrow(std::string_view text) {
    std::string_view digits = Trim(text);
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        // from_chars rejects a plus sign but takes a minus, so once the plus is stripped, "+-5"
        // would pass as -5. Emptying the digits sends it to the format error below.
        if (digits.starts_with('-')) {
            digits = {};
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        throw System::FormatException("Value was either too large or too small for an Int32.");
    }
    // from_chars stops at the first character it cannot use and still reports success; comparing
    // end with the end of the text rejects input such as "12a".
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        throw System::FormatException("The input string '" + std::string(text) +
                                      "' was not in a correct format.");
    }
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    try {
        return ParseIntOrThrow(text);
    } catch (const System::FormatException&) {
        return std::nullopt;
    }
}

// Empty parts are kept: "1..2" gives "1", "" and "2", and a text without dots gives one part. The
// parts are views into the argument.
std::vector<std::string_view> SplitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        parts.push_back(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

// The caller must have checked that there are at least three parts; further ones are ignored.
std::array<int, 3> FirstThreeNumbers(const std::vector<std::string_view>& parts) {
    return {ParseIntOrThrow(parts[0]), ParseIntOrThrow(parts[1]), ParseIntOrThrow(parts[2])};
}

}  // namespace

void VersionManager::Init() {
    ReadAppVersion();
    PackageResVersion();
    resVersion_ = LoadResVersion();
}

void VersionManager::ReadAppVersion() {
    const std::string configured = Platform::DeploySettings::GetOr(AppVersionSetting, "");
    appVersion_ = Trim(configured).empty() ? std::string(DefaultAppVersion) : std::string(Trim(configured));
    appVersionRead_ = true;
}

const std::string& VersionManager::AppVersion() {
    if (!appVersionRead_) {
        ReadAppVersion();
    }
    return appVersion_;
}

void VersionManager::Reset() {
    appVersion_ = DefaultAppVersion;
    appVersionRead_ = false;
    resVersion_ = 0;
    recordResVersion_ = 0;
    serverCode_.clear();
    scEnabled_ = true;
    packageResVersion_.reset();
}

int VersionManager::PackageResVersion() {
    // An optional rather than a 0 marks "not loaded yet", so a missing file, which yields 0, is
    // also cached and its warning is not repeated on each call.
    if (!packageResVersion_) {
        packageResVersion_ = LoadPackageResVersion();
    }
    return *packageResVersion_;
}

int VersionManager::LoadPackageResVersion() {
    std::optional<std::string> text;
    try {
        text = Platform::PackageFiles::ReadText(Platform::Application::DataPath(), Define::VersionFileName);
    } catch (const std::exception& e) {
        Platform::Debug::LogWarning(
            std::string("VersionManager: StreamingAssets/res_version.txt unreadable: ") + e.what());
    }
    if (!text) {
        Platform::Debug::LogWarning("VersionManager: StreamingAssets/res_version.txt missing");
        return 0;
    }
    const std::optional<int> version = ParseInt(*text);
    if (!version || *version < 0) {
        Platform::Debug::LogWarning(
            "VersionManager: StreamingAssets/res_version.txt is not a resource version " +
            Quote(Trim(*text)) + ", using 0");
        return 0;
    }
    return *version;
}

int VersionManager::LoadResVersion() {
    const std::string path = Define::ResVersionFilePath();
    const std::optional<std::string> text = FileUtil::ReadAllText(path);
    if (!text) {
        // Deleted since the last read (the start-up housekeeping, a repair): nothing is installed any more.
        recordResVersion_ = 0;
    } else if (const std::optional<int> version = ParseInt(*text); !version) {
        Platform::Debug::LogWarning("VersionManager: installed res_version.txt is not a number " +
                                    Quote(Trim(*text)) + ", using the packaged version");
    } else if (*version > 0) {
        recordResVersion_ = *version;
    }
    return std::max(recordResVersion_, PackageResVersion());
}

void VersionManager::ForgetInstalledVersion() {
    FileUtil::DeleteFile(Define::ResVersionFilePath());
    recordResVersion_ = 0;
    resVersion_ = PackageResVersion();
}

bool VersionManager::SaveResVersion(int version) {
    // Memory is updated before the write, so a failed write does not undo it. The packaged version
    // is not consulted: saving 5 with 9 in the package makes ResVersion 5 until LoadResVersion is
    // next applied by Init, which gives 9.
    recordResVersion_ = version;
    resVersion_ = version;
    const std::string path = Define::ResVersionFilePath();
    if (!FileUtil::WriteAllText(path, std::to_string(version))) {
        Platform::Debug::LogError("VersionManager: save res version failed, cannot write " + path);
        return false;
    }
    return true;
}

std::optional<std::string> VersionManager::ExtractManifestHash(const std::string& name) {
    constexpr std::string_view prefix = "main_";
    constexpr std::string_view suffix = ".json";
    if (name.size() < prefix.size() + suffix.size()) {
        return std::nullopt;
    }
    const std::string_view view(name);
    if (!Ascii::EqualsIgnoringCase(view.substr(0, prefix.size()), prefix) ||
        !Ascii::EqualsIgnoringCase(view.substr(view.size() - suffix.size()), suffix)) {
        return std::nullopt;
    }
    return name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
}

std::string VersionManager::VersionsFilePath() {
    return Define::BundlesPath() + "/" + VersionsFileName;
}

void VersionManager::SaveManifestVersion(const std::string& file, int64_t size) {
    const std::optional<std::string> hash = ExtractManifestHash(file);
    if (!hash) {
        Platform::Debug::LogWarning("VersionManager: skip saving manifest version, bad name '" + file + "'");
        return;
    }
    try {
        const nlohmann::json registry = {
            {"versions", nlohmann::json::array({{{"name", ManifestName}, {"hash", *hash}, {"size", size}}})}};
        const std::string path = VersionsFilePath();
        if (!FileUtil::WriteAllText(path, registry.dump() + "\n")) {
            // Thrown to reach the handler below, so a failed write ends in the same warning as an
            // error while building the text, such as dump() refusing a name that is not valid
            // UTF-8.
            throw System::IOException("cannot write " + path);
        }
    } catch (const std::exception& e) {
        Platform::Debug::LogWarning(std::string("VersionManager: save manifest version failed ") + e.what());
    }
}

bool VersionManager::CheckIsNewVersion(const std::string& source, const std::string& target) {
    const std::vector<std::string_view> sourceParts = SplitAtDots(source);
    const std::vector<std::string_view> targetParts = SplitAtDots(target);
    // Too few parts give false without a log line; only a part that fails to parse is logged.
    if (sourceParts.size() < 3 || targetParts.size() < 3) {
        return false;
    }
    std::array<int, 3> from{};
    std::array<int, 3> to{};
    try {
        from = FirstThreeNumbers(sourceParts);
        to = FirstThreeNumbers(targetParts);
    } catch (const System::FormatException& e) {
        Logger::LogError("parse version error. clientversion: {0} serverversion: {1}\n {2}\n{3}", source,
                         target, e.Message(), Platform::FormatStackTrace(Platform::CaptureStackTrace()));
        return false;
    }
    for (size_t i = 0; i < from.size(); ++i) {
        // The first differing part decides, so "2.0.0" to "1.9.9" is false although the later
        // parts are larger.
        if (to[i] != from[i]) {
            return to[i] > from[i];
        }
    }
    return false;
}

}  // namespace Framework
