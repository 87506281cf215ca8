// Runs the resource update's plan on a worker thread: parses the versionlist and makes the plan against the
// download directory, while the update state waits for it one frame at a time. Created, polled and
// destroyed on the main thread; destroying it asks the worker to stop and waits for it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/bundles/bundle_index.h"
#include "platform/bundles/version_list.h"
#include "resources/bundle_inventory.h"
#include "update/res_update_plan.h"

namespace Framework {

class ResUpdatePlanTask {
  public:
    struct Outcome {
        // Nothing when the versionlist was refused; `refusal` says why.
        std::optional<Platform::Bundles::VersionList> list;
        Platform::Bundles::VersionListError refusal;
        ResUpdatePlan plan;
    };

    // `package` must outlive the task (the package inventory lives for the engine run).
    ResUpdatePlanTask(std::string versionListText, const BundleInventory& package,
                      std::shared_ptr<Platform::Bundles::BundleIndex> index);
    ~ResUpdatePlanTask();
    ResUpdatePlanTask(const ResUpdatePlanTask&) = delete;
    ResUpdatePlanTask& operator=(const ResUpdatePlanTask&) = delete;

    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // Once IsDone.
    Outcome& Result() { return outcome_; }

    // Called on the worker before it plans (tests hold it there to show the frames going on).
    static void SetWorkerHook(std::function<void()> hook);

  private:
    void Run(std::stop_token stop);

    std::string text_;
    const BundleInventory& package_;
    std::shared_ptr<Platform::Bundles::BundleIndex> index_;
    Outcome outcome_;
    std::atomic<bool> done_{false};
    // Last: it starts once everything it reads is in place, and is joined before anything goes.
    std::jthread worker_;
};

}  // namespace Framework
