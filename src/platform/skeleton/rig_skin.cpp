/*
 * Keeps a list of attachments per slot and searches it by name in order; Add asks Find first to
 * refuse a name already present.
 */
#include "platform/skeleton/rig_skin.h"

namespace Platform::Rigs {

bool RigSkin::Add(int slot, RigImageAttachment attachment) {
    if (slot < 0 || slot >= static_cast<int>(bySlot_.size()) || Find(slot, attachment.name) != nullptr) {
        return false;
    }
    // Growing the list may move its elements, so pointers Find returned for this slot must not be
    // kept across an Add.
    bySlot_[static_cast<size_t>(slot)].push_back(std::move(attachment));
    return true;
}

const RigImageAttachment* RigSkin::Find(int slot, std::string_view name) const {
    if (slot < 0 || slot >= static_cast<int>(bySlot_.size()) || name.empty()) {
        return nullptr;
    }
    for (const RigImageAttachment& a : bySlot_[static_cast<size_t>(slot)]) {
        if (a.name == name) {
            return &a;
        }
    }
    return nullptr;
}

size_t RigSkin::AttachmentCount() const {
    size_t n = 0;
    for (const auto& slot : bySlot_) {
        n += slot.size();
    }
    return n;
}

}  // namespace Platform::Rigs
