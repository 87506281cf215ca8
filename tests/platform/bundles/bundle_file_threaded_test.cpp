// An opened bundle is read from several threads at once (positioned reads, no shared file position).
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundles/bundle_file.h"
#include "platform/bundles/bundle_test_support.h"
#include "support/temp_dir.h"

using namespace Platform::Bundles;

// Eight threads make 50 passes over 64 assets, 25600 reads through one const BundleFile without a
// lock.
TEST(BundleFileThreadedTest, ThreadsReadTheirOwnAssetsFromOneOpenFile) {
    std::map<std::string, std::string> assets;
    for (int i = 0; i < 64; ++i) {
        // Lengths run from 1000 to 3331 and differ for each asset. The letter repeats after 26
        // assets, but the length does not, so bytes from a wrong entry show up in the comparison.
        assets["Assets/Lua/m" + std::to_string(i) + ".lua.bytes"] =
            std::string(1000 + i * 37, static_cast<char>('A' + i % 26));
    }
    TestSupport::TempDir dir;
    const std::string path = (dir / "lua.u").string();
    BundleTest::WriteBytes(path, BundleTest::MakeBundle("lua.u", assets));
    const BundleFile bundle = BundleFile::OpenFile(path);

    // Threads just count failures; the single expectation runs after they end.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (const auto& [assetPath, text] : assets) {
                    const std::optional<size_t> entry = bundle.Find(assetPath);
                    if (!entry || BundleTest::Text(bundle.Read(*entry)) != text) {
                        mismatches.fetch_add(1);
                    }
                }
                (void)t;
            }
        });
    }
    // Joining comes before the count is read, and before the bundle and assets the threads refer
    // to are destroyed.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}
