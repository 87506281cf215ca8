/*
 * The worker alone fills one outcome, and a single atomic flag then hands it to the polling
 * thread; until that flag is set the outcome belongs to the worker.
 */
#include "update/res_update_plan_task.h"

#include <mutex>

namespace Framework {
namespace {

std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}

std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

ResUpdatePlanTask::ResUpdatePlanTask(std::string versionListText, const BundleInventory& package,
                                     std::shared_ptr<Platform::Bundles::BundleIndex> index)
    : text_(std::move(versionListText)),
      package_(package),
      index_(std::move(index)),
      worker_([this](std::stop_token stop) { Run(stop); }) {}

ResUpdatePlanTask::~ResUpdatePlanTask() {
    worker_.request_stop();
}

void ResUpdatePlanTask::SetWorkerHook(std::function<void()> hook) {
    std::lock_guard lock(HookLock());
    Hook() = std::move(hook);
}

void ResUpdatePlanTask::Run(std::stop_token stop) {
    std::function<void()> hook;
    {
        // Copied under the lock but called outside it, so a hook that blocks does not hold up
        // SetWorkerHook.
        std::lock_guard lock(HookLock());
        hook = Hook();
    }
    if (hook) {
        hook();
    }
    outcome_.list = Platform::Bundles::VersionList::Parse(text_, &outcome_.refusal);
    if (outcome_.list) {
        outcome_.plan = ResUpdatePlan::Make(*outcome_.list, package_, *index_, stop);
    }
    // Set for a refused list too, or the poller would wait forever. The release pairs with the
    // acquire in IsDone and makes the outcome's writes visible.
    done_.store(true, std::memory_order_release);
}

}  // namespace Framework
