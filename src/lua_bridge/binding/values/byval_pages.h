// The storage of "byval" payloads of structures that own something (a text, a list): copies of host
// structures that scripts hold, destroyed when their userdata is collected. (Structures with nothing to
// destroy carry their payload inside the userdata instead.) Payloads live in slots of fixed size classes,
// 64 slots to a page, so that a script that makes and drops many small structures reuses the same few
// pages instead of going to the heap for each one. Pages that
// empty stay as spares: the collector frees payloads in bursts, and the next burst of new ones would
// otherwise take the same pages from the heap again. Every TrimEvery payloads, the spares that no payload
// used since the last such pass are given back (so memory follows the recent peak, not the all-time one),
// and all spares are given back before the page limit refuses a payload.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace Platform {
class TypeInfo;
}

namespace ZLua {

class ByValPages {
  public:
    // Payloads above this size (or alignment) are refused: scripts hold structures, not buffers.
    static constexpr size_t MaxPayload = 256;
    static constexpr size_t SlotsPerPage = 64;
    static constexpr size_t TrimEvery = 64 * SlotsPerPage;

    enum class Status { Ok, TooLarge, NoPage };

    // Where a payload lives; `storage` is null once released.
    struct Slot {
        void* storage = nullptr;
        void* page = nullptr;
        uint32_t index = 0;
    };

    ByValPages();
    // Destroys the payloads still held (a domain torn down with live structures).
    ~ByValPages();
    ByValPages(const ByValPages&) = delete;
    ByValPages& operator=(const ByValPages&) = delete;

    // True when payloads of `type` have a size class (Allocate does not refuse them as too large).
    static bool Fits(const Platform::TypeInfo& type) noexcept;
    // Reserves a slot for a payload of `type` (its size and alignment). Never throws.
    Status Allocate(const Platform::TypeInfo& type, Slot& slot) noexcept;
    // Destroys the payload and gives its slot back; a released slot is left alone.
    void Release(Slot& slot) noexcept;
    // Gives a slot back without destroying its payload (the copy into it failed).
    void Abandon(Slot& slot) noexcept;

    size_t LivePayloads() const { return live_; }
    size_t PageCount() const;

    // The most pages one domain may hold (all classes together). For tests of the refusal; 0 restores the
    // default.
    static void SetPageLimit(size_t pages);

  private:
    struct Page;
    struct PageFree {
        void operator()(std::byte* memory) const;
    };
    static constexpr size_t ClassCount = 5;  // 16, 32, 64, 128, 256 bytes

    struct SizeClass {
        std::vector<std::unique_ptr<Page>> pages;
        // Pages with a free slot; its capacity never falls below the page count, so that adding to it
        // cannot fail.
        std::vector<Page*> withRoom;
    };

    static int ClassOf(size_t size, size_t align);
    Page* PageWithRoom(int sizeClass) noexcept;
    void GiveBack(Page* page) noexcept;
    // Gives back the pages with no payload: all of them, or those unused since the last pass. True when
    // one was given back.
    bool GiveBackSpares(bool all) noexcept;

    std::array<SizeClass, ClassCount> classes_;
    size_t live_ = 0;
    size_t pages_ = 0;
    size_t untilTrim_ = TrimEvery;
};

}  // namespace ZLua
