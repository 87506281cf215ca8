// The storage of "byval" payloads: copies of host structures that scripts hold. Payloads live in slots of
// fixed size classes, 64 slots to a page, so that a script that makes and drops many small structures
// (vectors, colours) reuses the same few pages instead of going to the heap for each one. A page that
// empties is given back, keeping one per class.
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

    std::array<SizeClass, ClassCount> classes_;
    size_t live_ = 0;
    size_t pages_ = 0;
};

}  // namespace ZLua
