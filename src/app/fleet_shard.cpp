#include "app/fleet_shard.h"

#include <charconv>

namespace App {
namespace {

std::optional<int64_t> Whole(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<FleetShard> FleetShard::Parse(std::string_view text, std::string& error) {
    const size_t slash = text.find('/');
    const std::optional<int64_t> index =
        slash == std::string_view::npos ? std::nullopt : Whole(text.substr(0, slash));
    const std::optional<int64_t> count =
        slash == std::string_view::npos ? std::nullopt : Whole(text.substr(slash + 1));
    if (!index || !count || *count < 1 || *index < 0 || *index >= *count || *count > 1'000'000) {
        error = "--shard takes I/N with 0 <= I < N (the shares are counted from 0), not '" +
                std::string(text) + "'";
        return std::nullopt;
    }
    return FleetShard(*index, *count);
}

int64_t FleetShard::First(int64_t total) const {
    return total * index_ / count_;
}

int64_t FleetShard::Last(int64_t total) const {
    return total * (index_ + 1) / count_;
}

std::string FleetShard::ToString() const {
    return std::to_string(index_) + "/" + std::to_string(count_);
}

}  // namespace App
