// Purchases survive a kill at any moment: a child process (this test program, running the disabled child
// test below) buys and confirms purchases in a loop and notes each step in a journal; it is killed with
// SIGKILL at random points, again and again, and finally run once more to take what is still pending.
// Then: no purchase the store charged is lost, none whose confirmation was committed came back, and every
// purchase left unconfirmed by a kill was delivered again by a later start.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "boot/my_game_manager.h"
#include "platform/engine/engine.h"
#include "platform/sdk/headless_store.h"
#include "platform/sdk/purchase_ledger.h"
#include "services/iap.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDirVariable = "REELSHELL_STORE_CHILD_DIR";
constexpr const char* kRunVariable = "REELSHELL_STORE_CHILD_RUN";
constexpr const char* kDrainVariable = "REELSHELL_STORE_CHILD_DRAIN";
const std::vector<std::string> kKillProducts = {"p0", "p1", "p2"};
constexpr int kKilledRuns = 12;

// One line per step, appended with a single write so that a kill leaves whole lines.
class Journal {
  public:
    Journal(const fs::path& path, std::string run)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)), run_(std::move(run)) {}
    ~Journal() { ::close(fd_); }
    void Note(const std::string& step, const std::string& orderId) const {
        const std::string line = run_ + " " + step + " " + orderId + "\n";
        [[maybe_unused]] const ssize_t written = ::write(fd_, line.data(), line.size());
    }

  private:
    int fd_;
    std::string run_;
};

std::string OrderIdOf(const std::string& details) {
    const auto parsed = nlohmann::json::parse(details);
    return nlohmann::json::parse(parsed["data"].get<std::string>())["orderId"];
}

// The child: a game that buys one product after another and confirms each, until it is killed (or, when
// draining, confirms what the start delivers and ends).
TEST(StoreKillChild, DISABLED_BuysAndConfirmsUntilKilled) {
    const char* dir = std::getenv(kDirVariable);
    ASSERT_NE(dir, nullptr);
    const bool drain = std::getenv(kDrainVariable) != nullptr;
    const Journal journal(fs::path(dir) / "journal.txt", std::getenv(kRunVariable));
    Platform::EngineOptions options;
    options.clock = std::make_shared<Platform::ManualClock>();
    options.persistentDataPath = (fs::path(dir) / "data").string();
    Platform::Engine engine(options);
    Framework::Core::MyGameManager::Instance();
    auto iap = Framework::Iap::Instance();
    std::vector<std::pair<std::string, std::string>> delivered;
    bool waiting = false;
    iap->AddProducts(kKillProducts, 0);
    iap->InitializeStore([&](int code, const std::string& id, const std::string& data) {
        waiting = false;
        if (code == 0) {
            const std::string orderId = OrderIdOf(data);
            journal.Note("delivered", orderId);
            delivered.emplace_back(id, orderId);
        }
    });
    auto frame = [&engine] { engine.Step(1.0 / 60.0); };
    for (int i = 0; i < 100 && !iap->IsInitialized(); ++i) {
        Platform::HeadlessStore::WaitForIdle();
        frame();
    }
    ASSERT_TRUE(iap->IsInitialized());
    // Frames do not wait for the store, as the game's do not: a delivery reaches the script as soon as the
    // store hands it over.
    for (int round = 0; round < 10000000; ++round) {
        frame();
        std::this_thread::yield();
        for (const auto& [id, orderId] : delivered) {
            journal.Note("confirming", orderId);
            iap->ConfirmPendingPurchase(id);
            Platform::HeadlessStore::WaitForIdle();
            journal.Note("confirmed", orderId);
        }
        delivered.clear();
        if (drain && round > 200) {
            Platform::HeadlessStore::WaitForIdle();
            frame();
            if (delivered.empty()) {
                return;
            }
        }
        if (!drain && !waiting) {
            waiting = true;
            iap->Buy(kKillProducts[static_cast<size_t>(round) % kKillProducts.size()]);
        }
    }
}

struct Step {
    int run;
    std::string what;
    std::string orderId;
};

std::vector<Step> ReadJournal(const fs::path& path) {
    std::vector<Step> steps;
    std::istringstream in(TestSupport::ReadFile(path));
    Step step;
    while (in >> step.run >> step.what >> step.orderId) {
        steps.push_back(step);
    }
    return steps;
}

std::string SelfPath() {
    return fs::read_symlink("/proc/self/exe").string();
}

TEST(StoreKillTest, AKillAtAnyMomentLosesNoPurchaseAndBringsNoConfirmedOneBack) {
    TestSupport::TempDir dir;
    TestSupport::WriteFile(dir / "data" / "store.json",
                           R"({"products": [{"id": "p0", "price": "$1", "currency": "USD"},
                                            {"id": "p1", "price": "$2", "currency": "USD"},
                                            {"id": "p2", "price": "$3", "currency": "USD"}]})");
    const fs::path journal = dir / "journal.txt";
    std::mt19937 random(std::random_device{}());
    auto start = [&](int run, bool drain) {
        std::vector<std::string> env = {std::string(kDirVariable) + "=" + dir.Str(),
                                        std::string(kRunVariable) + "=" + std::to_string(run)};
        if (drain) {
            env.push_back(std::string(kDrainVariable) + "=1");
        }
        return std::make_unique<TestSupport::ChildProcess>(TestSupport::ChildProcess::Options{
            .args = {SelfPath(), "--gtest_also_run_disabled_tests",
                     "--gtest_filter=StoreKillChild.DISABLED_BuysAndConfirmsUntilKilled"},
            .env = env,
            .outputFile = dir / ("run" + std::to_string(run) + ".txt")});
    };
    for (int run = 1; run <= kKilledRuns; ++run) {
        const size_t before = ReadJournal(journal).size();
        const size_t target = before + std::uniform_int_distribution<size_t>(1, 12)(random);
        auto child = start(run, false);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ReadJournal(journal).size() < target && child->IsRunning() &&
               std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Past the step seen, into whatever the child does next: a commit, a delivery, a write.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ASSERT_TRUE(child->IsRunning()) << "run " << run << " ended by itself:\n" << child->Output();
        child->Signal(SIGKILL);
        EXPECT_EQ(child->Wait(std::chrono::seconds(10)), 128 + SIGKILL);
    }
    auto last = start(kKilledRuns + 1, true);
    ASSERT_EQ(last->Wait(std::chrono::seconds(60)), 0) << last->Output();

    const std::vector<Step> steps = ReadJournal(journal);
    std::map<std::string, int> confirmedIn;   // order id -> run whose confirmation surely committed
    std::map<std::string, int> confirmingIn;  // order id -> first run that asked to confirm it
    std::map<std::string, std::vector<int>> deliveredIn;
    for (const Step& s : steps) {
        if (s.what == "delivered") {
            deliveredIn[s.orderId].push_back(s.run);
            const auto confirmed = confirmedIn.find(s.orderId);
            EXPECT_TRUE(confirmed == confirmedIn.end() || s.run == confirmed->second)
                << s.orderId << " was confirmed in run " << confirmed->second << " and came back in run "
                << s.run;
        } else if (s.what == "confirmed") {
            confirmedIn.emplace(s.orderId, s.run);
        } else if (s.what == "confirming") {
            confirmingIn.emplace(s.orderId, s.run);
        }
    }
    ASSERT_GT(deliveredIn.size(), 3u) << "the runs bought too little to tell";

    // Whatever the store holds is finished now; nothing it charged is missing from the journal.
    std::string problem;
    auto ledger = Platform::PurchaseLedger::Open((dir / "data" / "store.db").string(), problem);
    ASSERT_TRUE(ledger) << problem;
    std::set<std::string> charged;
    for (const Platform::PurchaseRecord& record : ledger->All()) {
        charged.insert(record.transactionId);
        EXPECT_EQ(record.state, Platform::PurchaseState::Confirmed) << record.transactionId;
        EXPECT_TRUE(deliveredIn.contains(record.transactionId))
            << record.transactionId << " was never delivered";
    }
    for (const auto& [orderId, runs] : deliveredIn) {
        EXPECT_TRUE(charged.contains(orderId)) << orderId << " was delivered but is not in the store";
        // Unconfirmed when its run was killed: a later start must have delivered it again.
        if (!confirmingIn.contains(orderId) || confirmingIn[orderId] > runs.front()) {
            EXPECT_GE(runs.size(), 2u) << orderId << " was left unconfirmed and never delivered again";
        }
    }
}

}  // namespace
