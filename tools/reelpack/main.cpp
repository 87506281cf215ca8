// reelpack: builds a resource release (bundles, manifest, versionlist, version.json) from content
// folders and a layout file; see --help.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "key_generator.h"
#include "pack_layout.h"
#include "reelpack_options.h"
#include "release_builder.h"
#include "release_signer.h"

namespace {

void Report(const Reelpack::Release& release, const Reelpack::ReelpackOptions& options) {
    uint64_t totalBytes = 0;
    uint64_t packagedBytes = 0;
    size_t packagedCount = 0;
    for (const Reelpack::BuiltBundle& bundle : release.bundles) {
        std::printf("bundle %s -> %s: %zu assets, %zu bytes%s\n", bundle.name.c_str(), bundle.file.c_str(),
                    bundle.assetCount, bundle.bytes.size(), bundle.packaged ? " (packaged)" : "");
        totalBytes += bundle.bytes.size();
        if (bundle.packaged) {
            packagedBytes += bundle.bytes.size();
            ++packagedCount;
        }
    }
    std::printf("manifest %s: %zu bundles, %zu assets, %zu bytes\n", release.manifestFile.c_str(),
                release.bundles.size(), release.assetCount, release.manifestBytes.size());
    std::printf("release %s/%s: app %s, resources %d, server code \"%s\"; %zu bundles, %llu bytes\n",
                options.outDir.c_str(), Reelpack::ReleaseBuilder::PLATFORM, options.appVersion.c_str(),
                options.resVersion, options.serverCode.c_str(), release.bundles.size(),
                static_cast<unsigned long long>(totalBytes + release.manifestBytes.size()));
    if (!options.reviewAppVersion.empty()) {
        std::printf("review: app %s, resources %d, server code \"%s\"\n", options.reviewAppVersion.c_str(),
                    options.reviewResVersion, options.reviewServerCode.c_str());
    }
    if (!options.packageDir.empty()) {
        std::printf("package %s: %zu bundles, %llu bytes, res_version.txt %d\n", options.packageDir.c_str(),
                    packagedCount,
                    static_cast<unsigned long long>(packagedBytes + release.manifestBytes.size()),
                    options.resVersion);
    }
}

}  // namespace

// Exit status 0 means success or help, 1 a failure while working, 2 a bad command line. The keygen
// command is recognised only as the first argument and before Parse, which knows nothing but
// options.
int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == Reelpack::KeyGenerator::Command) {
        // Skips the program name and the command; with nothing after "keygen" the range is empty
        // and Run answers with its usage.
        return Reelpack::KeyGenerator::Run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::string error;
    bool help = false;
    const std::optional<Reelpack::ReelpackOptions> options =
        Reelpack::ReelpackOptions::Parse(argc, argv, error, help);
    // Parse returns nothing for help as well as for a fault, so `help` has to be tested first;
    // otherwise --help would end as an error with status 2.
    if (help) {
        std::fputs(Reelpack::ReelpackOptions::Usage(), stdout);
        return 0;
    }
    if (!options) {
        std::fprintf(stderr, "reelpack: %s\n%s", error.c_str(), Reelpack::ReelpackOptions::Usage());
        return 2;
    }
    try {
        // The keys first: a key that cannot be used stops the run before anything is written.
        const Reelpack::ReleaseSigner signer(options->signingKeys);
        const Reelpack::PackLayout layout = Reelpack::PackLayout::Load(options->layoutFile);
        // Build keeps its results in memory, so a fault in the content or layout throws before
        // Write touches the output folders.
        Reelpack::Release release = Reelpack::ReleaseBuilder::Build(*options, layout);
        // The two lists can name different bundles, so each needs its own signature. Both must be
        // set before Write, which leaves out the signature file when the signature is empty.
        if (!signer.Empty()) {
            release.versionListSignature = signer.Sign(release.versionList);
            release.packageVersionListSignature = signer.Sign(release.packageVersionList);
        }
        // Warnings are printed even with --quiet and leave the exit status alone.
        for (const std::string& warning : release.warnings) {
            std::fprintf(stderr, "reelpack: warning: %s\n", warning.c_str());
        }
        Reelpack::ReleaseBuilder::Write(release, *options);
        if (!options->quiet) {
            Report(release, *options);
            for (const std::string& publicKey : signer.PublicKeys()) {
                std::printf("signed: every versionlist has a .sig beside it; public key %s\n",
                            publicKey.c_str());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reelpack: %s\n", e.what());
        return 1;
    }
    return 0;
}
