/*
 * Hands out fixed-size slots for payloads from pages of 64, with one list of pages for each size
 * class. Allocate finds the class, may trim idle pages, takes a page from the class's withRoom
 * list (or makes one) and records the type in the slot. Release uses that type to destroy the
 * payload, then calls Abandon to mark the slot free. A page's freeMask, its hasRoomListed flag and
 * the withRoom list must change together, since Allocate takes the last listed page without
 * searching.
 */
#include "lua_bridge/binding/values/byval_pages.h"

#include <algorithm>
#include <bit>

#include "platform/engine/type_info.h"

namespace ZLua {
namespace {

constexpr size_t DefaultPageLimit = 16384;
constexpr size_t PageAlign = 64;
// Shared by all ByValPages objects, though each compares it with its own page count.
size_t s_pageLimit = DefaultPageLimit;

}  // namespace

struct ByValPages::Page {
    std::unique_ptr<std::byte, PageFree> memory;
    int sizeClass = 0;
    size_t slotSize = 0;
    size_t position = 0;               // index in its class's page list
    bool hasRoomListed = true;         // listed in its class's withRoom
    bool usedSinceTrim = true;         // a payload was placed here since the last trim
    uint64_t freeMask = ~uint64_t{0};  // bit set: slot free
    // Null for a free slot; otherwise the type whose destroyAt ends the payload.
    std::array<const Platform::TypeInfo*, SlotsPerPage> types{};

    bool Full() const { return freeMask == 0; }
    bool Empty() const { return freeMask == ~uint64_t{0}; }
    void* At(uint32_t index) const { return memory.get() + index * slotSize; }
};

// The memory came from the aligned operator new, so it must go back through the aligned delete
// with the same alignment.
void ByValPages::PageFree::operator()(std::byte* memory) const {
    ::operator delete (memory, std::align_val_t{PageAlign});
}

ByValPages::ByValPages() = default;

ByValPages::~ByValPages() {
    for (SizeClass& sizeClass : classes_) {
        for (auto& page : sizeClass.pages) {
            for (uint32_t i = 0; i < SlotsPerPage; ++i) {
                const bool used = (page->freeMask & (uint64_t{1} << i)) == 0;
                if (used && page->types[i] != nullptr && page->types[i]->destroyAt != nullptr) {
                    page->types[i]->destroyAt(page->At(i));
                }
            }
        }
    }
}

void ByValPages::SetPageLimit(size_t pages) {
    s_pageLimit = pages == 0 ? DefaultPageLimit : pages;
}

size_t ByValPages::PageCount() const {
    return pages_;
}

// Rounds up to a power of two and counts from 16: a 40-byte payload needs 64 bytes, whose six
// trailing zero bits give class 2. Returns -1 for what no class can hold. A slot is at least as
// large as the alignment asked for and the page starts on a 64-byte boundary, so every slot is
// aligned for its payload.
int ByValPages::ClassOf(size_t size, size_t align) {
    const size_t need = std::max({size, align, size_t{16}});
    if (need > MaxPayload || align > PageAlign) {
        return -1;
    }
    return std::countr_zero(std::bit_ceil(need)) - 4;
}

ByValPages::Page* ByValPages::PageWithRoom(int sizeClassIndex) noexcept {
    SizeClass& sizeClass = classes_[static_cast<size_t>(sizeClassIndex)];
    if (!sizeClass.withRoom.empty()) {
        return sizeClass.withRoom.back();
    }
    // At the limit, empty pages of other classes make way; this class has none, or withRoom would
    // have listed them.
    if (pages_ >= s_pageLimit && !GiveBackSpares(true)) {
        return nullptr;
    }
    try {
        auto page = std::make_unique<Page>();
        page->slotSize = size_t{16} << sizeClassIndex;
        page->sizeClass = sizeClassIndex;
        page->memory.reset(static_cast<std::byte*>(
            ::operator new (page->slotSize* SlotsPerPage, std::align_val_t{PageAlign})));
        // Both lists get their capacity before either changes, so the push_backs cannot throw
        // halfway, and Abandon can later list any page without allocating.
        sizeClass.withRoom.reserve(sizeClass.pages.size() + 1);
        sizeClass.pages.reserve(sizeClass.pages.size() + 1);
        page->position = sizeClass.pages.size();
        sizeClass.withRoom.push_back(page.get());
        sizeClass.pages.push_back(std::move(page));
    } catch (...) {
        return nullptr;
    }
    ++pages_;
    return sizeClass.withRoom.back();
}

bool ByValPages::Fits(const Platform::TypeInfo& type) noexcept {
    return ClassOf(type.structSize, type.structAlign) >= 0;
}

ByValPages::Status ByValPages::Allocate(const Platform::TypeInfo& type, Slot& slot) noexcept {
    const int sizeClass = ClassOf(type.structSize, type.structAlign);
    if (sizeClass < 0) {
        return Status::TooLarge;
    }
    // The trim comes before the page is chosen, as it could otherwise free that page.
    if (--untilTrim_ == 0) {
        untilTrim_ = TrimEvery;
        GiveBackSpares(false);
    }
    Page* page = PageWithRoom(sizeClass);
    if (page == nullptr) {
        return Status::NoPage;
    }
    page->usedSinceTrim = true;
    // Takes the lowest free slot: a mask ending in 1000 gives index 3.
    const auto index = static_cast<uint32_t>(std::countr_zero(page->freeMask));
    page->freeMask &= ~(uint64_t{1} << index);
    page->types[index] = &type;
    slot.storage = page->At(index);
    slot.page = page;
    slot.index = index;
    ++live_;
    if (page->Full()) {
        // PageWithRoom returned the last listed page, so pop_back removes this one.
        classes_[static_cast<size_t>(sizeClass)].withRoom.pop_back();
        page->hasRoomListed = false;
    }
    return Status::Ok;
}

void ByValPages::Release(Slot& slot) noexcept {
    if (slot.storage == nullptr) {
        return;
    }
    auto* page = static_cast<Page*>(slot.page);
    const Platform::TypeInfo* type = page->types[slot.index];
    if (type != nullptr && type->destroyAt != nullptr) {
        type->destroyAt(slot.storage);
    }
    Abandon(slot);
}

void ByValPages::Abandon(Slot& slot) noexcept {
    if (slot.storage == nullptr) {
        return;
    }
    auto* page = static_cast<Page*>(slot.page);
    page->types[slot.index] = nullptr;
    page->freeMask |= uint64_t{1} << slot.index;
    slot.storage = nullptr;
    --live_;
    SizeClass& sizeClass = classes_[static_cast<size_t>(page->sizeClass)];
    if (!page->hasRoomListed) {
        sizeClass.withRoom.push_back(page);  // within the reserved capacity
        page->hasRoomListed = true;
    }
}

bool ByValPages::GiveBackSpares(bool all) noexcept {
    bool any = false;
    for (SizeClass& sizeClass : classes_) {
        // From the back: a page given back is replaced by the last one, which was looked at already.
        for (size_t i = sizeClass.pages.size(); i-- > 0;) {
            Page* page = sizeClass.pages[i].get();
            if (page->Empty() && (all || !page->usedSinceTrim)) {
                GiveBack(page);
                any = true;
            } else {
                // Clearing the mark starts a new interval: an empty page used since the last pass
                // survives a trim and goes at the next one if no payload is placed in it
                // meanwhile.
                page->usedSinceTrim = false;
            }
        }
    }
    return any;
}

void ByValPages::GiveBack(Page* page) noexcept {
    SizeClass& sizeClass = classes_[static_cast<size_t>(page->sizeClass)];
    auto listed = std::find(sizeClass.withRoom.begin(), sizeClass.withRoom.end(), page);
    if (listed != sizeClass.withRoom.end()) {
        *listed = sizeClass.withRoom.back();
        sizeClass.withRoom.pop_back();
    }
    const size_t at = page->position;
    // Fills the gap with the last page and corrects its position; pop_back then frees `page`, so
    // it is not touched afterwards.
    std::swap(sizeClass.pages[at], sizeClass.pages.back());
    sizeClass.pages[at]->position = at;
    sizeClass.pages.pop_back();
    --pages_;
}

}  // namespace ZLua
