// reelshell api: writes what scripts may use of the host, from the type manifest's types, as language-server
// annotation files (--lua-annotations DIR) and as a Markdown reference (--markdown FILE).
#pragma once

#include <string>
#include <vector>

namespace App {

class ApiCommand {
  public:
    ApiCommand() = delete;

    static constexpr const char* NAME = "api";

    // `args` without the command's name; the exit status.
    static int Run(const std::vector<std::string>& args);
    // Writes the annotation files into `dir`; false with the reason.
    static bool WriteAnnotations(const std::string& dir, std::string& error, size_t& files);
    static bool WriteMarkdown(const std::string& file, std::string& error);
    static std::string Usage();
};

}  // namespace App
