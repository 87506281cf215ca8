/*
 * Turns the layout JSON into a list of bundles and gives up at the first fault. Load reads the
 * text and passes it to Parse, which checks the top level, lets ReadBundle check each entry by
 * itself, and then checks names and dependencies across the entries. Faults found here leave
 * through exceptions that begin with the source name, so a caller gets either a fully checked
 * layout or none.
 */
#include "pack_layout.h"
#include "base/ascii.h"
#include "platform/json/json_reader.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/bundles/bundle_format.h"
#include "platform/bundles/bundle_names.h"

namespace Reelpack {
namespace {

using Platform::Bundles::BundleNames;

[[noreturn]] void Fail(const std::string& source, const std::string& reason) {
    throw std::runtime_error(source + ": " + reason);
}

// Accepts an empty list, since a bundle may state that it has no dependencies; ReadBundle itself
// refuses an empty "files". `where` only serves the messages.
std::vector<std::string> Texts(const nlohmann::json& value, const std::string& source,
                               const std::string& where) {
    if (!value.is_array()) {
        Fail(source, where + " must be a list of texts");
    }
    std::vector<std::string> texts;
    for (const nlohmann::json& item : value) {
        // The type test must come first, because get_ref throws its own error on a value that is
        // not a string.
        if (!item.is_string() || item.get_ref<const std::string&>().empty()) {
            Fail(source, where + " must hold non-empty texts only");
        }
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

// Converts one entry without looking at the others; duplicate names and missing dependencies are
// left to Parse. Until the name is known, messages use the index, which counts from 0, so the
// third entry is "bundle 2".
LayoutBundle ReadBundle(const nlohmann::json& item, const std::string& source, size_t index) {
    const std::string where = "bundle " + std::to_string(index);
    if (!item.is_object()) {
        Fail(source, where + " is not an object");
    }
    static const std::set<std::string> known{"name", "files", "dependencies", "packaged", "prefix"};
    // With "package" typed for "packaged", skipping the key would quietly leave the bundle at the
    // default of false.
    for (const auto& [key, value] : item.items()) {
        if (known.count(key) == 0) {
            Fail(source, where + " has the unknown key \"" + key + "\"");
        }
    }
    LayoutBundle bundle;
    const auto name = item.find("name");
    if (name == item.end() || !name->is_string() || !BundleNames::IsPlainFileName(name->get<std::string>())) {
        Fail(source, where + " needs a \"name\" that is a plain file name");
    }
    bundle.name = name->get<std::string>();
    const std::string named = "bundle '" + bundle.name + "'";
    const auto files = item.find("files");
    if (files == item.end()) {
        Fail(source, named + " needs \"files\"");
    }
    for (const std::string& pattern : Texts(*files, source, named + " \"files\"")) {
        bundle.files.emplace_back(pattern);
    }
    if (bundle.files.empty()) {
        Fail(source, named + " lists no files");
    }
    if (const auto dependencies = item.find("dependencies"); dependencies != item.end()) {
        bundle.dependencies = Texts(*dependencies, source, named + " \"dependencies\"");
    }
    if (const auto packaged = item.find("packaged"); packaged != item.end()) {
        if (!packaged->is_boolean()) {
            Fail(source, named + " \"packaged\" must be true or false");
        }
        bundle.packaged = packaged->get<bool>();
    }
    if (const auto prefix = item.find("prefix"); prefix != item.end()) {
        // The range is tested as a signed 64-bit number before the cast: -1 is refused here, where
        // a cast alone would make it 4294967295. A fraction such as 1.5 fails the integer test.
        if (!prefix->is_number_integer() || prefix->get<int64_t>() < 0 ||
            prefix->get<int64_t>() > static_cast<int64_t>(Platform::Bundles::BundleFormat::MAX_PREFIX)) {
            Fail(source, named + " \"prefix\" must be a whole number from 0 to 65536");
        }
        bundle.prefix = static_cast<uint32_t>(prefix->get<int64_t>());
    }
    return bundle;
}

}  // namespace

PackLayout PackLayout::Parse(const std::string& jsonText, const std::string& source) {
    // An empty result becomes a JSON null, so the object test below refuses unreadable text and
    // JSON of another type alike.
    const nlohmann::json document = Platform::Json::Parse(jsonText, source).value_or(nlohmann::json());
    if (!document.is_object()) {
        Fail(source, "not a JSON object");
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "bundles") {
            Fail(source, "unknown key \"" + key + "\"");
        }
    }
    const auto bundles = document.find("bundles");
    if (bundles == document.end() || !bundles->is_array() || bundles->empty()) {
        Fail(source, "needs a non-empty list \"bundles\"");
    }
    PackLayout layout;
    // Holds the names in lower case, so "UI.u" after "ui.u" counts as a duplicate, while the
    // bundle itself keeps its spelling.
    std::set<std::string> names;
    for (size_t i = 0; i < bundles->size(); ++i) {
        LayoutBundle bundle = ReadBundle((*bundles)[i], source, i);
        // Bundle names are looked up ignoring letter case on the device.
        if (!names.insert(Ascii::ToLower(bundle.name)).second) {
            Fail(source, "bundle '" + bundle.name + "' is listed twice");
        }
        layout.bundles_.push_back(std::move(bundle));
    }
    // Runs after all entries are read, so a bundle may depend on one listed further down.
    for (const LayoutBundle& bundle : layout.bundles_) {
        for (const std::string& dependency : bundle.dependencies) {
            if (Ascii::EqualsIgnoringCase(dependency, bundle.name)) {
                Fail(source, "bundle '" + bundle.name + "' depends on itself");
            }
            bool found = false;
            for (const LayoutBundle& other : layout.bundles_) {
                // The letter case must match exactly, because ReleaseBuilder later looks
                // dependencies up by exact name with at(), which throws when the name is absent.
                found = found || other.name == dependency;
            }
            if (!found) {
                Fail(source,
                     "bundle '" + bundle.name + "' depends on '" + dependency + "', which the layout lacks");
            }
        }
    }
    return layout;
}

// The path doubles as the source name, so messages about the content begin with the file they
// concern.
PackLayout PackLayout::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

}  // namespace Reelpack
