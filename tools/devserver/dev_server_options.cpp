/*
 * Turns the command line into a DevServerOptions, reading the arguments from left to right and
 * stopping at the first bad one. An option with a value takes it from the next argument through
 * the value lambda, which moves the loop index past it, and ParseNumber converts numbers to the
 * field's own type. What the options need from each other is checked after the loop, so their
 * order does not matter. A repeated option overwrites the earlier value.
 */
#include "dev_server_options.h"

#include <charconv>
#include <string_view>

namespace DevServer {
namespace {

// Accepts the text only as a whole: "80x" leaves a character over, an empty text has no digits,
// and 65536 does not fit the uint16_t of --port, so all three give false.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* DevServerOptions::Usage() {
    return "usage: devserver [--port N] (--client-public-key FILE --iv TEXT | --plaintext)\n"
           "                 [--key-length N] [--key-frame normal|none|garbage] [--accept-close]\n"
           "                 [--seed N] [--win-every N] [--max-frame BYTES] [--verbose] [--stats FILE]\n"
           "Listens on 127.0.0.1 and prints \"listening on 127.0.0.1:PORT\". See PROTOCOL.md.\n";
}

std::optional<DevServerOptions> DevServerOptions::Parse(int argc, char** argv, std::string& error,
                                                        bool& help) {
    DevServerOptions options;
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like: in "--stats --verbose" the file is named
        // "--verbose".
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            // Returns before the checks below, so --help works without a key or an IV; the caller
            // has to look at help before using the options.
            help = true;
            return options;
        } else if (arg == "--plaintext") {
            options.plaintext = true;
        } else if (arg == "--accept-close") {
            options.acceptClose = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--port") {
            if (!value(v) || !ParseNumber(v, options.port)) {
                // value() may already have written the more exact "needs a value", which is kept.
                // This relies on error being empty when Parse is called.
                error = error.empty() ? "bad --port" : error;
                return std::nullopt;
            }
        } else if (arg == "--stats") {
            // An empty name is refused because an empty statsFile means that no figures are
            // written.
            if (!value(v) || v.empty()) {
                error = error.empty() ? "bad --stats" : error;
                return std::nullopt;
            }
            options.statsFile = v;
        } else if (arg == "--client-public-key") {
            if (!value(v)) {
                return std::nullopt;
            }
            options.clientPublicKeyFile = v;
        } else if (arg == "--iv") {
            if (!value(v)) {
                return std::nullopt;
            }
            options.iv = v;
        } else if (arg == "--key-length") {
            // keyLength is signed, so "-5" parses and the lower bound has to refuse it. The range
            // is wider than the cipher's key sizes: 20 passes here, but its sessions have no
            // cipher.
            if (!value(v) || !ParseNumber(v, options.keyLength) || options.keyLength < 1 ||
                options.keyLength > 200) {
                error = error.empty() ? "bad --key-length (1 to 200)" : error;
                return std::nullopt;
            }
        } else if (arg == "--key-frame") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v == "normal") {
                options.keyFrame = KeyFrameMode::Normal;
            } else if (v == "none") {
                options.keyFrame = KeyFrameMode::None;
            } else if (v == "garbage") {
                options.keyFrame = KeyFrameMode::Garbage;
            } else {
                error = "bad --key-frame";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            uint32_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed)) {
                error = error.empty() ? "bad --seed" : error;
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--win-every") {
            if (!value(v) || !ParseNumber(v, options.winEvery)) {
                error = error.empty() ? "bad --win-every" : error;
                return std::nullopt;
            }
        } else if (arg == "--max-frame") {
            if (!value(v) || !ParseNumber(v, options.maxFrame) || options.maxFrame == 0) {
                error = error.empty() ? "bad --max-frame" : error;
                return std::nullopt;
            }
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    // Plaintext mode uses neither the key nor the IV, so both may be missing there.
    if (!options.plaintext) {
        if (options.clientPublicKeyFile.empty()) {
            error = "--client-public-key is required (or --plaintext)";
            return std::nullopt;
        }
        if (options.iv.size() != 16) {
            error = "--iv must be 16 characters";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace DevServer
