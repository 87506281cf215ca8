/*
 * Loads a text file from the package's Resources folder, reporting failure as an empty optional.
 * LoadText lets IsPlainName check the name before it becomes part of a path, so separators and
 * parent folders never reach the file system.
 */
#include "platform/engine/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/application.h"

namespace Platform {

bool Resources::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // The explicit length of 3 keeps the NUL in the search set; a plain literal would end before
    // it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    const std::string& package = Application::DataPath();
    if (package.empty() || !IsPlainName(name)) {
        return std::nullopt;
    }
    const std::filesystem::path path =
        std::filesystem::path(package) / "Resources" / (std::string(name) + ".txt");
    std::error_code error;
    // The error_code overload reports file system errors as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    std::string text = std::move(buffer).str();
    // Text resources saved by editors often start with a UTF-8 byte-order mark; it is not part of the text.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    // An empty file gives an empty text, which differs from no result.
    return text;
}

}  // namespace Platform
