// One share of a fleet that runs as several shards (machines, or jobs of a batch runner): "I/N" names the
// I-th of N shares, counted from 0, and gives it the clients [First, Last) of the whole fleet, so the shards
// together start every client exactly once, each under its own index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace App {

class FleetShard {
  public:
    FleetShard() = default;
    FleetShard(int64_t index, int64_t count) : index_(index), count_(count) {}

    // "I/N" with 0 <= I < N; nothing, with the reason in `error`, for anything else.
    static std::optional<FleetShard> Parse(std::string_view text, std::string& error);

    int64_t Index() const { return index_; }
    int64_t Count() const { return count_; }
    // The first client of this share among `total`, and the one after its last: shares differ by one
    // client at most.
    int64_t First(int64_t total) const;
    int64_t Last(int64_t total) const;
    std::string ToString() const;

  private:
    int64_t index_ = 0;
    int64_t count_ = 1;
};

}  // namespace App
