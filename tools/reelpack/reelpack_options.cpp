/*
 * Turns the command line into a ReelpackOptions value. Parse goes through the arguments once from
 * left to right and stores their values, then checks what can only be judged at the end: required
 * options, version formats and a default taken from another option. A fault gives an empty result
 * with the reason in `error`, and help gives an empty result with `help` set. Only the texts are
 * checked here; whether folders, layout and keys can be read shows when they are used.
 */
#include "reelpack_options.h"

#include <charconv>
#include <cstring>
#include <regex>
#include <string_view>

namespace Reelpack {
namespace {

// Takes the text only if all of it is one number above 0, and leaves `out` alone otherwise. "12"
// gives 12; "12a" fails because reading stops before the end, "+5" because from_chars takes no
// plus sign, "0" and "-3" because of the range, and a number too large for int through the error
// code.
bool ParsePositive(std::string_view text, int& out) {
    int value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (code != std::errc() || end != text.data() + text.size() || value <= 0) {
        return false;
    }
    out = value;
    return true;
}

// regex_match must cover the whole text: "1.2.3" and "1.20.03" pass, "1.2" and "1.2.3-beta" do
// not. The pattern is static so that it is compiled once.
bool IsAppVersion(const std::string& text) {
    static const std::regex pattern("[0-9]+\\.[0-9]+\\.[0-9]+");
    return std::regex_match(text, pattern);
}

}  // namespace

// The text repeats rules that live elsewhere: the "review" default in ReelpackOptions, the prefix
// limit and the default for "packaged" in the layout code, the checks by file ending in
// ReleaseBuilder. A change to one of those needs a change here too.
const char* ReelpackOptions::Usage() {
    return R"(usage: reelpack --content DIR [--content DIR ...] --layout FILE --out DIR --res-version N
                --app-version X.Y.Z [--server-code CODE] [--review-app-version X.Y.Z]
                [--review-res-version N] [--review-server-code CODE] [--package DIR]
                [--sign KEY ...] [--quiet]
       reelpack keygen --out FILE

Builds a resource release from content folders.

  --content DIR             the content folder; a file at DIR/REL becomes the asset "Assets/REL"
                            (a Lua source REL.lua becomes "Assets/REL.lua.bytes"). May be given more
                            than once: each later folder adds its files and replaces the files of the
                            same relative path in the folders before it
  --layout FILE             which files go into which bundle (see below)
  --out DIR                 the CDN tree: writes DIR/Android/ with every bundle as <md5>.u, the manifest
                            main_<md5>.json, versionlist_N.txt (manifest first) and version.json
  --res-version N           the release's resource version (a whole number above 0)
  --app-version X.Y.Z       "Online"."BundleVersion" of version.json
  --server-code CODE        "Online"."ServerCode" (default: empty)
  --review-app-version V    adds a "Review" node for the app version V under store review
  --review-res-version N    its "ResVersion" (default: the release's)
  --review-server-code CODE its "ServerCode" (default: review)
  --package DIR             also writes the app package's part: DIR/Bundles/ with the manifest, the
                            bundles marked "packaged" and versionlist_N.txt, and DIR/res_version.txt
  --sign KEY                signs every versionlist written with the Ed25519 private key in the PEM file
                            KEY: the detached signature goes beside it as versionlist_N.txt.sig (64 raw
                            bytes per key; give --sign once per key while moving to a new one)
  --quiet                   print nothing but errors
  -h, --help                this text

Layout file (JSON):
  {"bundles": [
     {"name": "lua_core.u", "files": ["Lua/Common/**", "Lua/GameMain.lua"],
      "dependencies": ["ui_common.u"], "packaged": true, "prefix": 0},
     ...]}
  name          the bundle's name (a plain file name; the game asks for bundles by it)
  files         patterns relative to the content folders: "*" and "?" within one path segment, "**"
                for any number of segments; every pattern must match a file, and a file may belong to
                one bundle only; files that no pattern names are left out
  dependencies  names of bundles of the same layout that this one needs loaded with it (optional)
  packaged      true: the bundle ships inside the app package too (optional, default false)
  prefix        bytes of padding written before the bundle data, 0 to 65536 (optional, default 0)

Files ending in .prefab must be JSON objects (object templates), files ending in .json valid JSON;
.png, .jpg and .jpeg are stored as pictures, everything else as text. The same content and layout
always give byte-identical output. Existing files of other releases in the output folders are kept.
)";
}

// `error` has a meaning only when the result is empty and `help` is false. Repeated --content and
// --sign options add up in order; other options given twice keep the last value.
std::optional<ReelpackOptions> ReelpackOptions::Parse(int argc, char** argv, std::string& error, bool& help) {
    ReelpackOptions options;
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Whichever comes first from the left decides: "--help --bogus x" shows the help, while
        // "--bogus x --help" fails on the unknown option.
        if (flag == "-h" || flag == "--help") {
            help = true;
            return std::nullopt;
        }
        // Has to be handled before the test for a following value, or --quiet at the end of the
        // line would be reported as lacking one.
        if (flag == "--quiet") {
            options.quiet = true;
            continue;
        }
        // From here on a flag is taken to have a value, so an unknown option in last place is also
        // reported as a missing value.
        if (i + 1 >= argc) {
            error = "missing value after " + std::string(flag);
            return std::nullopt;
        }
        // Moves past the value so that the loop does not read it as a flag. The value is taken as
        // it stands, even with leading dashes: "--out --quiet" names a folder "--quiet".
        const std::string value = argv[++i];
        if (flag == "--content") {
            options.contentDirs.push_back(value);
        } else if (flag == "--layout") {
            options.layoutFile = value;
        } else if (flag == "--out") {
            options.outDir = value;
        } else if (flag == "--sign") {
            options.signingKeys.push_back(value);
        } else if (flag == "--package") {
            options.packageDir = value;
        } else if (flag == "--app-version") {
            options.appVersion = value;
        } else if (flag == "--server-code") {
            options.serverCode = value;
        } else if (flag == "--review-app-version") {
            options.reviewAppVersion = value;
        } else if (flag == "--review-server-code") {
            options.reviewServerCode = value;
        } else if (flag == "--res-version" || flag == "--review-res-version") {
            // One branch serves both numbers; the reference picks the field, and the flag in the
            // message tells the user which one was wrong.
            int& target = flag == "--res-version" ? options.resVersion : options.reviewResVersion;
            if (!ParsePositive(value, target)) {
                error = std::string(flag) + " needs a whole number above 0, not '" + value + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + std::string(flag);
            return std::nullopt;
        }
    }
    // Emptiness stands for "not given", so an empty text after --layout or --out is refused like a
    // missing option.
    if (options.contentDirs.empty() || options.layoutFile.empty() || options.outDir.empty()) {
        error = "--content, --layout and --out are required";
        return std::nullopt;
    }
    // ParsePositive never stores 0, so 0 here can only mean that the option was not given.
    if (options.resVersion == 0) {
        error = "--res-version is required";
        return std::nullopt;
    }
    if (!IsAppVersion(options.appVersion)) {
        error = "--app-version needs three dotted numbers (X.Y.Z), not '" + options.appVersion + "'";
        return std::nullopt;
    }
    // An empty review version is valid and means no "Review" node, so the format is tested only
    // when there is one.
    if (!options.reviewAppVersion.empty() && !IsAppVersion(options.reviewAppVersion)) {
        error = "--review-app-version needs three dotted numbers, not '" + options.reviewAppVersion + "'";
        return std::nullopt;
    }
    // Must wait until the loop is done, since the two options may come in either order. With
    // --res-version 12 alone, the review version becomes 12 as well.
    if (options.reviewResVersion == 0) {
        options.reviewResVersion = options.resVersion;
    }
    return options;
}

}  // namespace Reelpack
