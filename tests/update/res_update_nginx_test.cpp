// The whole update against a real nginx serving releases that reelpack built (see nginx_update_fixture.h):
// a first update and a second start, hostile versionlists, unusable version records, a CDN that goes away.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nginx_update_fixture.h"
#include "update/res_update.h"

using Framework::ResUpdate;
using Framework::UpdateMachine;
using Platform::LogType;
using Platform::Bundles::VersionListEntry;
using TestSupport::NginxServer;
using UpdateTests::GameRelease;

namespace {

namespace fs = std::filesystem;

// Slow enough that a 1 MiB bundle is still arriving a second after it started.
constexpr int64_t THROTTLED_BYTES_PER_SECOND = 128 * 1024;

class ResUpdateNginxTest : public UpdateTests::NginxUpdateTest {};

// The expected downloads come from comparing the two releases, so the request log, the files on
// the device and the reported bytes are all held against that one list.
TEST_F(ResUpdateNginxTest, UpdatesThePackagedReleaseToTheNextAndASecondStartFetchesNothing) {
    Start();
    ASSERT_TRUE(RunUntilFinished()) << Machine().CurrentName();

    const std::vector<VersionListEntry> downloads = GameRelease::Downloads(packaged, next);
    // Pins the count first: if the releases stopped differing as planned, the loop below would
    // check fewer files, or none, and still pass.
    ASSERT_EQ(downloads.size(), 4u) << "the manifest, the changed core bundle and both art bundles";
    int64_t bytes = 0;
    for (const VersionListEntry& entry : downloads) {
        SCOPED_TRACE(entry.name);
        // nginx logs a request only once it has finished with it, which can be after the client
        // has its last byte, so the log is waited for rather than read once.
        const auto requests = cdn->WaitForRequests("/Android/" + entry.name, 1);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].status, 200);
        EXPECT_TRUE(requests[0].completed);
        EXPECT_EQ(requests[0].bodyBytes, entry.size);
        ExpectInstalled(entry);
        bytes += entry.size;
    }
    // The loop showed one request for each expected file; an equal total shows that no other file
    // was asked for.
    EXPECT_EQ(FileRequests(*cdn).size(), downloads.size())
        << "a bundle that the app package carries was fetched";
    EXPECT_EQ(Installed(), "101");
    EXPECT_EQ(RecordedManifestHash(), HashOfManifest(next.list.manifestFile));
    EXPECT_EQ(LoadedVersionScript(), "return 101\n");
    EXPECT_EQ(ReportedValues("af_loading_down_res").value("down_size", ""), std::to_string(bytes));

    // Both snapshots must be taken before the second start, which is judged only by what it adds
    // to them.
    const size_t requestsBefore = cdn->Requests().size();
    const std::vector<std::string> filesBefore = LocalFiles();
    Machine().ResetForTests();
    ResetResources();
    Start();
    ASSERT_TRUE(RunUntilFinished()) << Machine().CurrentName();
    const auto requests = cdn->WaitForRequests("", requestsBefore + 1);
    // The list holds the requests of both starts, so exactly one more than before leaves room for
    // the version record alone: no versionlist, manifest or bundle.
    ASSERT_EQ(requests.size(), requestsBefore + 1) << "the second start fetched more than the version record";
    EXPECT_EQ(requests.back().path, "/Android/version.json");
    EXPECT_EQ(LocalFiles(), filesBefore);
    EXPECT_EQ(Installed(), "101");
    EXPECT_EQ(LoadedVersionScript(), "return 101\n");
}

TEST_F(ResUpdateNginxTest, HostileVersionlistsEndInTheErrorDialogAndNothingLeavesTheDownloadDirectory) {
    // Bait one folder above the platform folder: a name that climbs out would fetch it, or write it.
    TestSupport::WriteFile(Cdn() / "evil.u", "evil");
    // A valid first line, so that in the cases built on it the entry that follows is the only
    // reason to refuse the list.
    const std::string manifestLine =
        next.list.manifestFile + "|" + std::to_string(next.list.manifestSize) + "\n";
    struct Case {
        std::string text;
        // Whether the "versionlist empty" error is expected, exactly once, and below it whether
        // the case may request files at all.
        bool logsEmpty;
        bool fetchesFiles;
    };
    // A list is refused as a whole: where a valid manifest line precedes a climbing name,
    // fetchesFiles is still false, so not even the manifest may be requested. The first two cases
    // differ in the log only: a text of zero length reaches the dialog without the "versionlist
    // empty" error, while lines that hold no usable entry produce it.
    const std::vector<Case> cases = {
        {"", false, false},
        {" \n\r\n|12\n|\n\t\n", true, false},
        {"../evil.u|4\n", true, false},
        {manifestLine + "../evil.u|4\n", true, false},
        {manifestLine + "sub/evil.u|4\n", true, false},
        {manifestLine + "..\\evil.u|4\n", true, false},
        {manifestLine + "..|3\n", true, false},
        {manifestLine + "/etc/passwd|3\n", true, false},
        // A negative size would make the planned bytes wrong: the list is refused like a hostile name.
        {manifestLine + next.fileOf.at("lua_core.u") + "|-5\n", true, false},
        // Plain names, so they are tried: a garbage line, a size that is no number, an escaped climb that the
        // server resolves to the bait. None may end up on the device. Last, so that no late log line of its
        // requests counts for another case.
        {manifestLine + "@@ not a versionlist line @@\n" + next.fileOf.at("lua_core.u") + "|12abc\n" +
             "%2e%2e%2fevil.u|4\n",
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears what an earlier case left, so that the files examined below can only come from
        // this case.
        fs::remove_all(Bundles());
        TestSupport::WriteFile(Cdn() / "Android" / "versionlist_101.txt", c.text);
        const size_t fileRequestsBefore = FileRequests(*cdn).size();
        Machine().ResetForTests();
        ResetResources();
        // Cleared right before the start, since the count of exactly one below must not include
        // lines of the previous case.
        log.Clear();
        Start();
        // Every case ends in the same dialog with the same reason, so only the log and the request
        // count below tell a refused list from failed downloads.
        ASSERT_TRUE(RunUntilState("ShowUpdateError")) << Machine().CurrentName();
        EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
        EXPECT_EQ(log.Count(LogType::Error, "ResUpdate: versionlist empty"), c.logsEmpty ? 1u : 0u);
        EXPECT_EQ(FileRequests(*cdn).size() > fileRequestsBefore, c.fetchesFiles);
        EXPECT_EQ(Installed(), "");
        // Walks the whole temporary directory, not just the bundle folder, because a name that
        // climbed would land outside that folder. The served tree with the bait has to lie outside
        // this directory, or the walk would find the bait itself.
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos) << entry.path();
        }
        // Whatever did arrive is a verified file of the release.
        for (const std::string& name : LocalFiles()) {
            const bool listed = name == next.list.manifestFile ||
                                std::any_of(next.list.files.begin(), next.list.files.end(),
                                            [&](const VersionListEntry& e) { return e.name == name; });
            EXPECT_TRUE(listed) << name;
            // A bundle is named after the MD5 of its content, so its own name is enough to verify
            // it. The manifest does not end in ".u" and is skipped here.
            if (listed && name.ends_with(".u")) {
                EXPECT_EQ(UpdateTests::FileMd5(Bundles() / name) + ".u", name);
            }
        }
    }
    // nginx decodes and normalizes the path before it looks for the file:
    // "/Android/%2e%2e%2fevil.u" becomes "/Android/../evil.u" and then "/evil.u". The status 200
    // shows the bait was really served, so its absence on the device is not owed to a 404.
    const auto bait = cdn->WaitForRequests("/evil.u", 1);
    ASSERT_FALSE(bait.empty()) << "the escaped climb never reached the bait, so it proved nothing";
    EXPECT_EQ(bait[0].status, 200);
}

TEST_F(ResUpdateNginxTest, UnusableVersionRecordsAndFailingRootsGoBackToTheNetworkCheckWritingNothing) {
    // A server started only to obtain an address on which nothing listens once it has stopped.
    NginxServer gone(Cdn());
    const std::string closedRoot = gone.Url();
    gone.Stop();
    // Read before the loop overwrites the file; the last case writes it back, so that there the
    // roots alone are to blame.
    const std::string valid = TestSupport::ReadFile(Cdn() / "Android" / "version.json");
    struct Case {
        std::string name;
        std::vector<std::string> roots;
        std::string record;
        std::string expectedLog;
    };
    // The first four cases reach a working server and fail on the record. The last has a good
    // record but two roots that fail differently: one has no listener, the other is a live server
    // without that path.
    const std::vector<Case> cases = {
        {"not JSON", {cdn->Url()}, "{\"Online\": {\"BundleVersion\": ", "LoadVersions: invalid version.json"},
        {"no BundleVersion",
         {cdn->Url()},
         R"({"Online": {"ResVersion": 101, "ServerCode": ""}})",
         "LoadVersions: invalid version.json"},
        {"no Online",
         {cdn->Url()},
         R"({"Review": {"BundleVersion": "1.0.0", "ResVersion": 101}})",
         "LoadVersions: invalid version.json"},
        {"empty BundleVersion",
         {cdn->Url()},
         R"({"Online": {"BundleVersion": "", "ResVersion": 101}})",
         "LoadVersions: invalid version.json"},
        {"every root failing",
         {closedRoot, cdn->Url("/no-such-root")},
         valid,
         "LoadVersions: all CDN race failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteFile(Cdn() / "Android" / "version.json", c.record);
        UseRoots(c.roots);
        const size_t fileRequestsBefore = FileRequests(*cdn).size();
        Machine().ResetForTests();
        ResetResources();
        log.Clear();
        Start();
        // One matching line shows the failure, the second shows that the state came round and
        // tried again. Errors and warnings are added up, so the level of the line does not matter.
        ASSERT_TRUE(RunUntil([&] {
            return log.Count(LogType::Error, c.expectedLog) + log.Count(LogType::Warning, c.expectedLog) >= 2;
        })) << "the state did not try again";
        // The retry moves between these two states, and the second log line may appear while the
        // machine is in either.
        EXPECT_TRUE(Machine().CurrentName() == "CheckNetwork" || Machine().CurrentName() == "LoadVersions")
            << Machine().CurrentName();
        EXPECT_FALSE(Machine().Context().ServerVersionInfo);
        EXPECT_EQ(FileRequests(*cdn).size(), fileRequestsBefore);
        // Looks at the server's whole request list rather than a difference, so it also covers the
        // earlier cases.
        EXPECT_TRUE(cdn->Requests("/Android/versionlist_101.txt").empty());
        EXPECT_EQ(Installed(), "");
        EXPECT_EQ(LocalFiles(), std::vector<std::string>{});
    }
}

TEST_F(ResUpdateNginxTest, ARetryAfterTheCdnWentAwayMidDownloadResumesThePartialFiles) {
    // The later servers reuse this port, so the address of the CDN stays the same and the retry
    // needs no new roots.
    const uint16_t port = cdn->Port();
    cdn = std::make_unique<NginxServer>(
        Cdn(), TestSupport::NginxOptions{.port = port, .limitRate = THROTTLED_BYTES_PER_SECOND});
    std::vector<std::string> art;
    for (const std::string& bundle : GameRelease::ArtBundles()) {
        art.push_back(next.fileOf.at(bundle));
    }
    // Gives -1 for a missing part file, which keeps it apart from an empty one with length 0.
    const auto partSize = [&](const std::string& file) {
        std::error_code error;
        const auto size = fs::file_size(Bundles() / (file + ".part"), error);
        return error ? int64_t{-1} : static_cast<int64_t>(size);
    };
    Start();
    // At 131072 bytes a second, 32768 bytes take about a quarter of a second and a whole 1 MiB
    // bundle eight, which leaves ample time to stop the server in mid-transfer.
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(art.begin(), art.end(),
                           [&](const std::string& f) { return partSize(f) >= 32768; });
    })) << "the art bundles never started arriving";
    cdn->Stop();
    ASSERT_TRUE(RunUntilState("ShowUpdateError")) << Machine().CurrentName();
    EXPECT_EQ(Machine().Context().ErrorReasonKey, "update_error_download");
    EXPECT_EQ(Installed(), "") << "an unfinished update recorded its version";

    // What the first attempt left: finished files stay finished, unfinished ones are prefixes to resume.
    std::map<std::string, int64_t> left;
    const std::vector<VersionListEntry> downloads = GameRelease::Downloads(packaged, next);
    for (const VersionListEntry& entry : downloads) {
        // Must be read between the error dialog and the retry, while the files stand still. A file
        // that never started has partSize -1, which the maximum turns into 0 bytes.
        left[entry.name] =
            fs::exists(Bundles() / entry.name) ? entry.size : std::max<int64_t>(0, partSize(entry.name));
    }
    // Guards the premise: with nothing or everything on disk, the retry would pass without
    // resuming an art bundle.
    for (const std::string& file : art) {
        EXPECT_GT(left[file], 0);
        EXPECT_LT(left[file], static_cast<int64_t>(ART_BYTES))
            << "the throttle did not hold the transfer back";
    }

    // A new server without the throttle; the request counts below therefore cover the retry alone.
    cdn = std::make_unique<NginxServer>(Cdn(), TestSupport::NginxOptions{.port = port});
    ASSERT_TRUE(ClickRetry());
    ASSERT_TRUE(RunUntilFinished()) << Machine().CurrentName();
    int64_t resumedBytes = 0;
    for (const VersionListEntry& entry : downloads) {
        SCOPED_TRACE(entry.name);
        const int64_t had = left[entry.name];
        const auto requests = cdn->WaitForRequests("/Android/" + entry.name, had == entry.size ? 0 : 1);
        if (had == entry.size) {
            EXPECT_TRUE(requests.empty()) << "a finished file was fetched again";
        } else {
            ASSERT_EQ(requests.size(), 1u);
            // With 40000 of 1048576 bytes on disk the request must say "bytes=40000-", be answered
            // with 206 and carry 1008576 bytes. With nothing on disk there is no range and the
            // answer is a plain 200.
            EXPECT_EQ(requests[0].range, had > 0 ? "bytes=" + std::to_string(had) + "-" : "");
            EXPECT_EQ(requests[0].status, had > 0 ? 206 : 200);
            EXPECT_EQ(requests[0].bodyBytes, entry.size - had);
            resumedBytes += entry.size - had;
        }
        ExpectInstalled(entry);
    }
    // Only what the retry transferred is expected in the report; bytes kept from the first attempt
    // are left out of the sum.
    EXPECT_EQ(ReportedValues("af_loading_down_res").value("down_size", ""), std::to_string(resumedBytes));
    EXPECT_EQ(Installed(), "101");
    EXPECT_EQ(RecordedManifestHash(), HashOfManifest(next.list.manifestFile));
    EXPECT_EQ(LoadedVersionScript(), "return 101\n");
}

}  // namespace
