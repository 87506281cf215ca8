/*
 * Checks a published release by fetching it as a client would and collecting the findings in one
 * report. Run reads the version record, and for each resource version named there CheckRelease
 * goes from the version list to its signature, the manifest and finally each listed bundle. A
 * finding ends only the steps that depend on it, so one run shows as many problems as possible.
 * The methods share the fetcher, the trusted keys and report_; Run moves the report out at its
 * end, so an object serves for one run.
 */
#include "app/release_checker.h"

#include <algorithm>
#include <exception>
#include <set>

#include <fmt/format.h>

#include "base/ascii.h"
#include "boot/version_info.h"
#include "boot/version_manager.h"
#include "lua_bridge/lua_syntax_check.h"
#include "platform/bundles/bundle_file.h"
#include "platform/bundles/bundle_names.h"
#include "platform/bundles/bundle_offset_finder.h"
#include "platform/bundles/manifest_version.h"
#include "platform/bundles/memory_bundle_source.h"
#include "platform/bundles/version_list_signature.h"
#include "platform/crypto/md5.h"

namespace App {
namespace {

using Platform::Bundles::ManifestBundle;
using Platform::Bundles::SignatureCheck;
using Platform::Bundles::VersionList;
using Platform::Bundles::VersionListSignature;

// Compared with case, unlike the file names: an entry whose path ends otherwise is counted as an
// asset but not compiled.
constexpr std::string_view LUA_ENDING = ".lua.bytes";

// A view without a copy: the string has to outlive every use of the span.
std::span<const uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string Md5Of(const std::string& bytes) {
    return Platform::Crypto::Md5::ToHex(Platform::Crypto::Md5::Hash(BytesOf(bytes)));
}

// An MD5 digest is 16 bytes, hence 32 hexadecimal digits; both letter cases are accepted.
bool IsMd5Hex(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// The digest a file's name gives: "<md5>.u" and "main_<md5>.json"; empty for other names.
std::string DigestInName(const std::string& name) {
    std::string digest;
    // The ending is matched without regard to case but cut by its length, so "<md5>.U" gives the
    // same digest as "<md5>.u".
    if (Ascii::EndsWithIgnoringCase(name, Platform::Bundles::BundleNames::BUNDLE_ENDING)) {
        digest = name.substr(0, name.size() - Platform::Bundles::BundleNames::BUNDLE_ENDING.size());
    } else if (const std::optional<std::string> hash = Framework::VersionManager::ExtractManifestHash(name)) {
        digest = *hash;
    }
    // Whatever was cut out counts only if it has the form of an MD5: "main.u" leaves "main", four
    // characters, and gives an empty string. Lower case lets CheckFile compare it with a computed
    // digest by a plain !=.
    return IsMd5Hex(digest) ? Ascii::ToLower(digest) : std::string();
}

// Only 1 takes the singular, so 0 gives "0 bundles".
std::string Plural(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

ReleaseChecker::ReleaseChecker(std::string cdnRoot, Platform::Bundles::TrustedReleaseKeys trusted,
                               bool withPackage, double timeoutSeconds)
    : trusted_(std::move(trusted)), withPackage_(withPackage), fetcher_(timeoutSeconds) {
    // All trailing slashes go, so that a root given as "cdn//" does not put an empty segment into
    // every address built from base_.
    while (!cdnRoot.empty() && cdnRoot.back() == '/') {
        cdnRoot.pop_back();
    }
    base_ = cdnRoot + "/" + PlatformFolder;
}

std::string ReleaseChecker::Url(const std::string& file) const {
    return base_ + "/" + file;
}

ReleaseReport ReleaseChecker::Run() {
    // Reported before anything is fetched, and without ending the run: CheckSignature still works
    // with the keys that did parse.
    for (const std::string& error : trusted_.errors) {
        report_.Fault("deploy.json", "a trusted release key does not parse: " + error);
    }
    for (const int resVersion : CheckRecord()) {
        CheckRelease(resVersion);
    }
    // A member is not moved by a plain return, so the move is spelled out to spare a copy; report_
    // holds nothing to rely on afterwards.
    return std::move(report_);
}

// Returns the resource versions to check, without duplicates. An empty result means that no
// release could be named, the reason is already in the report, and Run's loop does nothing.
std::vector<int> ReleaseChecker::CheckRecord() {
    const std::string subject = "version.json";
    const FetchedFile record = fetcher_.Fetch(Url(subject));
    if (!record.ok) {
        report_.Fault(subject, "cannot be fetched (" + record.error + ")");
        return {};
    }
    // Declared outside the try block, so that only the parsing is guarded and the record stays
    // usable after it.
    std::optional<Framework::VersionInfo> info;
    try {
        info = Framework::VersionInfo::FromJson(record.body);
    } catch (const std::exception& e) {
        report_.Fault(subject, std::string("is no version record: ") + e.what());
        return {};
    }
    if (!info->IsValid()) {
        report_.Fault(subject, "names no app version (Online.BundleVersion): clients refuse it");
        return {};
    }
    std::vector<int> versions;
    // Handles one node on its own: a version of 0 or below is a fault and adds nothing, but the
    // other node is still looked at.
    const auto node = [&](const char* name, const Framework::VersionNode& release) {
        if (release.ResVersion <= 0) {
            report_.Fault(subject, std::string(name) + " names no resource version above 0");
            return;
        }
        report_.Ok(subject, fmt::format("{}: app {}, resources {}, server code \"{}\"", name,
                                        release.BundleVersion, release.ResVersion, release.ServerCode));
        // Online and Review may name the same release. With 7 in both, each gets its line in the
        // report but versions is just {7}, so the files are fetched and reported once; with 7 and
        // 8 both are checked.
        if (std::find(versions.begin(), versions.end(), release.ResVersion) == versions.end()) {
            versions.push_back(release.ResVersion);
        }
    };
    node("Online", info->Online);
    if (info->Review) {
        node("Review", *info->Review);
    }
    return versions;
}

void ReleaseChecker::CheckRelease(int resVersion) {
    const std::string listName = VersionList::FileNameFor(resVersion);
    const FetchedFile fetched = fetcher_.Fetch(Url(listName));
    // An answer without content counts as a failure here, so that the report says "is empty"
    // instead of showing a parse error.
    if (!fetched.ok || fetched.body.empty()) {
        report_.Fault(listName, fetched.ok ? "is empty" : "cannot be fetched (" + fetched.error + ")");
        return;
    }
    // Over the raw bytes, before anything parses them.
    CheckSignature(listName, fetched.body);
    Platform::Bundles::VersionListError refusal;
    const std::optional<VersionList> list = VersionList::Parse(fetched.body, &refusal);
    // Only a list that does not parse ends the check, as the later steps take their file names and
    // sizes from it. A bad signature was reported above and does not stop them.
    if (!list) {
        report_.Fault(listName, "refused: " + refusal.message);
        return;
    }
    report_.Ok(listName, fmt::format("{} and the manifest {}, {} bytes in all",
                                     Plural(list->files.size(), "bundle", "bundles"), list->manifestFile,
                                     list->TotalBytes()));
    // May be null when the manifest is unusable. The files are checked all the same, then by size
    // and digest alone. The local pointer keeps the manifest alive while CheckListedFiles uses the
    // plain one.
    const std::shared_ptr<const Platform::Bundles::Manifest> manifest = CheckManifest(*list);
    CheckListedFiles(*list, manifest.get());
}

// Chooses between three cases: no key configured, keys configured but none usable, and a real
// verification. In the first the best result is a warning, since without a key nobody can say who
// signed. In the second every release is a fault, whatever its signature looks like.
void ReleaseChecker::CheckSignature(const std::string& listName, const std::string& list) {
    const std::string subject = VersionListSignature::FileNameFor(listName);
    const FetchedFile fetched = fetcher_.Fetch(Url(subject));
    if (!trusted_.configured) {
        // Said in addition to the finding on the signature file below, so a package without keys
        // gives two lines for one list.
        if (withPackage_) {
            report_.Warn(subject, "the package trusts no release key: its clients use any list unsigned");
        }
        if (!fetched.ok) {
            report_.Warn(subject, fetched.NotFound() ? "the release is unsigned"
                                                     : "cannot be fetched (" + fetched.error + ")");
            return;
        }
        // Without a key only the form of the signature can be examined; a malformed one is still a
        // fault.
        const SignatureCheck form = VersionListSignature::CheckForm(fetched.body);
        if (!form.Verified()) {
            report_.Fault(subject, form.message);
            return;
        }
        report_.Warn(subject,
                     form.message + ", not verified: " +
                         (withPackage_ ? "the package trusts no key" : "no package given (--package)"));
        return;
    }
    // Configured and empty are different things: the package asks for signatures, but none of its
    // keys parsed. Treating this like the unconfigured case would turn a refusal by every client
    // into a mere warning.
    if (trusted_.keys.empty()) {
        report_.Fault(subject,
                      "none of the package's trusted keys is usable: its clients refuse every release");
        return;
    }
    if (!fetched.ok) {
        report_.Fault(subject, fetched.NotFound() ? "missing: the package's clients refuse the unsigned list"
                                                  : "cannot be fetched (" + fetched.error + ")");
        return;
    }
    // Takes the list as fetched, byte for byte. A parsed list written out again could differ in
    // spacing or order and would no longer fit its signature.
    const SignatureCheck check = VersionListSignature::Verify(list, fetched.body, trusted_.keys);
    if (!check.Verified()) {
        report_.Fault(subject, std::string(SignatureRefusalName(check.refusal)) + ": " + check.message);
        return;
    }
    report_.Ok(subject, check.message);
}

// Compares a downloaded file with its size in the version list and with the digest in its name;
// used for the manifest and the bundles alike. True means that the content is worth opening.
bool ReleaseChecker::CheckFile(const std::string& name, int64_t listedSize, const FetchedFile& fetched) {
    if (!fetched.ok) {
        report_.Fault(name, "listed, but cannot be fetched (" + fetched.error + ")");
        return false;
    }
    bool good = true;
    // No return here, so the digest is checked as well: a file cut from 1000 bytes to 990 is
    // reported for its size and then for its MD5. The cast avoids comparing signed with unsigned.
    if (static_cast<int64_t>(fetched.body.size()) != listedSize) {
        report_.Fault(name, fmt::format("{} bytes, the list says {}", fetched.body.size(), listedSize));
        good = false;
    }
    const std::string digest = DigestInName(name);
    // Only a warning, and good stays as it was: a name without a digest leaves nothing to compare,
    // so the size alone decides.
    if (digest.empty()) {
        report_.Warn(name, "its name carries no MD5: a client cannot verify what it downloads");
    } else if (const std::string actual = Md5Of(fetched.body); actual != digest) {
        report_.Fault(name, "its MD5 is " + actual + ", not the one its name gives: a client refuses it");
        good = false;
    }
    return good;
}

std::shared_ptr<const Platform::Bundles::Manifest> ReleaseChecker::CheckManifest(const VersionList& list) {
    // The source below is created from a view of this body, so fetched has to live until the
    // bundle has been read.
    const FetchedFile fetched = fetcher_.Fetch(Url(list.manifestFile));
    // A file that already differs from its listing is not opened; errors from parsing it would
    // only repeat the damage in other words.
    if (!CheckFile(list.manifestFile, list.manifestSize, fetched)) {
        return nullptr;
    }
    try {
        const auto source =
            Platform::Bundles::MemoryBundleSource::Create(list.manifestFile, BytesOf(fetched.body));
        const Platform::Bundles::BundleFile bundle = Platform::Bundles::BundleFile::Open(
            source, Platform::Bundles::BundleOffsetFinder::Find(*source, ""));
        const Platform::Bundles::ManifestVersion version{Framework::VersionManager::ManifestName, "", 0, "",
                                                         nullptr};
        const std::optional<size_t> entry = bundle.Find(version.ManifestAssetPath());
        // The manifest is an asset inside a bundle, so a sound bundle can still lack it; that gets
        // its own message.
        if (!entry) {
            report_.Fault(list.manifestFile, "holds no " + version.ManifestAssetPath());
            return nullptr;
        }
        const std::vector<uint8_t> bytes = bundle.Read(*entry);
        std::string error;
        std::shared_ptr<const Platform::Bundles::Manifest> manifest = Platform::Bundles::Manifest::Parse(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), list.manifestFile,
            &error);
        // Parse reports failure by a null pointer and a text, whereas exceptions from opening or
        // reading the bundle end in the catch below.
        if (!manifest) {
            report_.Fault(list.manifestFile, "no manifest: " + error);
            return nullptr;
        }
        // Its faults do not make the manifest unusable: it is returned anyway, so that the bundles
        // are still compared with it.
        CheckReferences(list, *manifest);
        return manifest;
    } catch (const std::exception& e) {
        report_.Fault(list.manifestFile, std::string("no bundle file: ") + e.what());
        return nullptr;
    }
}

// Compares manifest and version list in both directions. A bundle missing from the list is a
// fault, since clients download by the list; a listed file that the manifest does not use is a
// warning, as it only costs traffic.
void ReleaseChecker::CheckReferences(const VersionList& list, const Platform::Bundles::Manifest& manifest) {
    // Ignores case like the set below, so "AB.u" and "ab.u" are one file in both directions. If
    // the list has a name twice, the later size stands.
    std::map<std::string, int64_t, Ascii::IgnoreCaseLess> listed;
    for (const Platform::Bundles::VersionListEntry& entry : list.files) {
        listed[entry.name] = entry.size;
    }
    size_t faults = 0;
    std::set<std::string, Ascii::IgnoreCaseLess> referenced;
    for (const ManifestBundle& bundle : manifest.Bundles()) {
        referenced.insert(bundle.file);
        const auto found = listed.find(bundle.file);
        if (found == listed.end()) {
            report_.Fault(list.manifestFile,
                          "names " + bundle.name + " in " + bundle.file + ", which the list does not");
            ++faults;
            continue;
        }
        // A size fault does not skip the hash check below, so one bundle can count twice. For
        // example, 500 bytes here against 480 in the list is one fault, and a differing hash makes
        // it two.
        if (found->second != bundle.size) {
            report_.Fault(list.manifestFile, fmt::format("gives {} {} bytes, the list {}", bundle.file,
                                                         bundle.size, found->second));
            ++faults;
        }
        // An empty hash claims nothing and is passed over. Otherwise it has to agree with the
        // name, against which CheckFile compares the content.
        if (!bundle.hash.empty() && !Ascii::EqualsIgnoringCase(bundle.hash, DigestInName(bundle.file))) {
            report_.Fault(list.manifestFile,
                          "gives " + bundle.file + " the MD5 " + bundle.hash + ", its name another");
            ++faults;
        }
    }
    for (const auto& [file, size] : listed) {
        if (!referenced.contains(file)) {
            report_.Warn(file, "listed, but the manifest names no bundle in it: downloaded for nothing");
        }
    }
    // Warnings about unused files are not counted, so this line can stand beside them.
    if (faults == 0) {
        report_.Ok(list.manifestFile, fmt::format("{}, {}, every one listed with its size",
                                                  Plural(manifest.Bundles().size(), "bundle", "bundles"),
                                                  Plural(manifest.Assets().size(), "asset", "assets")));
    }
}

void ReleaseChecker::CheckListedFiles(const VersionList& list, const Platform::Bundles::Manifest* manifest) {
    // In batches, so that only a few bundles are held at once.
    for (size_t first = 0; first < list.files.size(); first += ReleaseFetcher::IN_FLIGHT) {
        // The last batch may be shorter: if IN_FLIGHT were 4, ten files would go as 0 to 3, 4 to
        // 7, and 8 and 9.
        const size_t last = std::min(list.files.size(), first + ReleaseFetcher::IN_FLIGHT);
        std::vector<std::string> urls;
        for (size_t i = first; i < last; ++i) {
            urls.push_back(Url(list.files[i].name));
        }
        // Relies on one result per address in the same order, as fetched[i - first] pairs them
        // with the list again. The vector belongs to the loop body, so its contents are released
        // before the next batch.
        const std::vector<FetchedFile> fetched = fetcher_.FetchAll(urls);
        for (size_t i = first; i < last; ++i) {
            const Platform::Bundles::VersionListEntry& entry = list.files[i];
            // CheckFile comes first in the condition because it has to run, and report, even
            // without a manifest.
            if (!CheckFile(entry.name, entry.size, fetched[i - first]) || manifest == nullptr) {
                continue;
            }
            // No break after a match: should several manifest bundles name the same file, each is
            // checked against it.
            for (const ManifestBundle& bundle : manifest->Bundles()) {
                if (Ascii::EqualsIgnoringCase(bundle.file, entry.name)) {
                    CheckBundle(*manifest, bundle, fetched[i - first].body);
                }
            }
        }
    }
}

// Opens one bundle and checks its name, the assets the manifest expects in it, and the syntax of
// its Lua modules. The caller has to pass a bundle that is an element of this manifest, not a
// copy, as assets are matched by its address.
void ReleaseChecker::CheckBundle(const Platform::Bundles::Manifest& manifest, const ManifestBundle& bundle,
                                 const std::string& bytes) {
    const std::string subject = bundle.name + " (" + bundle.file + ")";
    try {
        const auto source = Platform::Bundles::MemoryBundleSource::Create(bundle.file, BytesOf(bytes));
        const Platform::Bundles::BundleFile file = Platform::Bundles::BundleFile::Open(
            source, Platform::Bundles::BundleOffsetFinder::Find(*source, bundle.name));
        // Stops here on a different name: with the wrong bundle in the file, every asset would be
        // reported missing too.
        if (!Ascii::EqualsIgnoringCase(file.Name(), bundle.name)) {
            report_.Fault(subject, "the file holds the bundle '" + file.Name() + "'");
            return;
        }
        size_t faults = 0;
        for (const Platform::Bundles::ManifestAsset& asset : manifest.Assets()) {
            // Compares addresses, not names. A copy of the bundle would equal none of them, and
            // the check would pass without looking at a single asset.
            if (&manifest.BundleOf(asset) == &bundle && !file.Find(asset.path)) {
                report_.Fault(subject, "the manifest puts " + asset.path + " in it, but it does not hold it");
                ++faults;
            }
        }
        Framework::LuaSyntaxCheck lua;
        size_t modules = 0;
        // Goes through the file's own entries, not the manifest's assets, so a module that the
        // manifest leaves out is compiled as well.
        for (size_t i = 0; i < file.EntryCount(); ++i) {
            const std::string_view path = file.PathAt(i);
            if (!path.ends_with(LUA_ENDING)) {
                continue;
            }
            ++modules;
            const std::vector<uint8_t> text = file.Read(i);
            if (const std::optional<std::string> error =
                    lua.Compile(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                std::string(path))) {
                report_.Fault(std::string(path), "does not compile: " + *error);
                ++faults;
            }
        }
        // Written only if nothing was found, for example "3 assets, 1 Lua module that compiles".
        if (faults == 0) {
            report_.Ok(subject, Plural(file.EntryCount(), "asset", "assets") +
                                    (modules == 0 ? ", no Lua module"
                                                  : ", " + Plural(modules, "Lua module", "Lua modules") +
                                                        (modules == 1 ? " that compiles" : " that compile")));
        }
    } catch (const std::exception& e) {
        report_.Fault(subject, std::string("no readable bundle: ") + e.what());
    }
}

}  // namespace App
