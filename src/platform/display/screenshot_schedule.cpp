/*
 * Decides which screenshot paths a frame owes, from three sources: a list sorted in the
 * constructor, a repeating interval and the requests queue. TakeDue consumes the sorted list from
 * its front, so it expects frame numbers that do not go backwards.
 */
#include "platform/display/screenshot_schedule.h"

#include <algorithm>

#include <fmt/format.h>

namespace Platform::Display {

ScreenshotSchedule::ScreenshotSchedule(const DisplayOptions& options)
    : at_(options.screenshotsAt), every_(options.screenshotsEvery), everyDir_(options.screenshotsDir) {
    std::stable_sort(at_.begin(), at_.end(),
                     [](const ScreenshotAt& a, const ScreenshotAt& b) { return a.frame < b.frame; });
}

bool ScreenshotSchedule::Wanted(int64_t frame) const {
    // The list is sorted, so its last entry alone tells whether a listed frame is still ahead.
    return every_ > 0 || !requests_.empty() || (!at_.empty() && at_.back().frame >= frame);
}

void ScreenshotSchedule::TakeDue(int64_t frame, std::vector<std::string>& out) {
    out.clear();
    // Frames already passed (a frame count given below the first frame) are dropped.
    while (!at_.empty() && at_.front().frame <= frame) {
        if (at_.front().frame == frame) {
            out.push_back(std::move(at_.front().path));
        }
        at_.erase(at_.begin());
    }
    // Testing every_ first also prevents a division by zero.
    if (every_ > 0 && frame % every_ == 0) {
        out.push_back(fmt::format("{}/frame-{:06}.png", everyDir_, frame));
    }
    for (std::string& path : requests_) {
        out.push_back(std::move(path));
    }
    requests_.clear();
}

}  // namespace Platform::Display
