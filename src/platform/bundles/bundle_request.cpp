#include "platform/bundles/bundle_request.h"

#include <unordered_set>

#include "platform/bundles/asset_bundles.h"

namespace Platform::Bundles {

BundleRequest::~BundleRequest() {
    if (handler_) {
        handler_->Dispose();
    }
}

std::shared_ptr<AssetBundle> BundleRequest::Bundle() const {
    return Succeeded() && !unloaded_ ? bundle_ : nullptr;
}

void BundleRequest::SetResident(bool resident) {
    if (unloaded_) {
        return;
    }
    resident_ = resident;
    if (!resident && refCount_ == 0) {
        AssetBundles::SweepBundles();
    }
}

void BundleRequest::Retain() {
    if (!unloaded_) {
        ++refCount_;
    }
}

void BundleRequest::Release() {
    if (unloaded_ || refCount_ == 0) {
        return;
    }
    if (--refCount_ == 0 && !resident_) {
        AssetBundles::SweepBundles();
    }
}

void BundleRequest::Deliver(std::shared_ptr<AssetBundle> bundle, std::string error) {
    if (ownDone_) {
        return;
    }
    ownDone_ = true;
    if (unloaded_) {
        if (bundle) {
            bundle->Unload(true);
        }
        return;
    }
    bundle_ = std::move(bundle);
    ownError_ =
        bundle_ ? std::string() : (error.empty() ? "the bundle could not be loaded" : std::move(error));
}

void BundleRequest::AdvanceOwn(bool now) {
    if (ownDone_ || unloaded_) {
        return;
    }
    if (!started_) {
        started_ = true;
        handler_ = AssetBundles::CreateHandler(*this);
        handler_->Start(*this);
    }
    if (!ownDone_) {
        if (now) {
            handler_->Wait(*this);
        } else {
            handler_->Update(*this);
        }
    }
    if (now && !ownDone_) {
        Deliver(nullptr, "the bundle handler did not finish a synchronous load");
    }
    if (ownDone_ && handler_) {
        // Whatever the handler held for the transfer is no longer needed once the bundle is here.
        handler_->Dispose();
        handler_.reset();
    }
}

// The request is complete when this bundle and every bundle it reaches through dependencies has its own
// load finished; walking the graph with a visited set keeps cycles from waiting on themselves.
void BundleRequest::Advance(bool now) {
    if (unloaded_) {
        Finish(Error().empty() ? "the request was unloaded" : Error());
        return;
    }
    std::vector<BundleRequest*> pending{this};
    std::vector<BundleRequest*> closure;
    std::unordered_set<BundleRequest*> seen{this};
    std::string dependencyError;
    bool allDone = true;
    while (!pending.empty()) {
        BundleRequest* request = pending.back();
        pending.pop_back();
        if (request != this && request->unloaded_) {
            // A dependency that failed on its own poll has already let go of its bundle and its own
            // dependencies; whatever depends on it cannot load.
            if (dependencyError.empty()) {
                dependencyError = "dependency " + request->Name() + ": " +
                                  (request->Error().empty() ? "it was unloaded" : request->Error());
            }
            continue;
        }
        request->AdvanceOwn(now);
        closure.push_back(request);
        if (!request->ownDone_) {
            allDone = false;
        } else if (request != this && dependencyError.empty() && !request->ownError_.empty()) {
            dependencyError = "dependency " + request->Name() + ": " + request->ownError_;
        }
        for (const auto& dependency : request->dependencies_) {
            if (seen.insert(dependency.get()).second) {
                pending.push_back(dependency.get());
            }
        }
    }
    if (!allDone) {
        return;
    }
    const std::string error = !ownError_.empty() ? Name() + ": " + ownError_ : dependencyError;
    Finish(error);
    if (!error.empty()) {
        AssetBundles::DropFailedBundle(*this);
        return;
    }
    // Everything this bundle reaches is loaded now, so the dependencies' own requests are complete too.
    for (BundleRequest* request : closure) {
        if (!request->IsFinished()) {
            request->Advance(now);
        }
    }
}

void BundleRequest::UnloadNow() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    refCount_ = 0;
    resident_ = false;
    if (handler_) {
        handler_->Dispose();
        handler_.reset();
    }
    if (bundle_) {
        bundle_->Unload(true);
        bundle_.reset();
    }
    dependencies_.clear();
}

}  // namespace Platform::Bundles
