// A named set of attachments: for each slot, the attachments that may be shown in it, by name. A skeleton
// looks an attachment up in its current skin first, then in the data's default skin. Read-only once read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/skeleton/rig_records.h"

namespace Platform::Rigs {

class RigSkin {
  public:
    RigSkin(std::string name, size_t slotCount) : name_(std::move(name)), bySlot_(slotCount) {}

    const std::string& Name() const { return name_; }
    // False (and nothing added) for a slot out of range or a name the slot already has.
    bool Add(int slot, RigImageAttachment attachment);
    // Null when the skin has no attachment of that name for the slot.
    const RigImageAttachment* Find(int slot, std::string_view name) const;
    size_t AttachmentCount() const;

  private:
    std::string name_;
    std::vector<std::vector<RigImageAttachment>> bySlot_;
};

}  // namespace Platform::Rigs
