/*
 * Turns a marshal annotation and the description of the place it sits on into a resolved binding,
 * or throws at the first broken rule. Resolve checks the annotation as a whole, then passes each
 * Members entry to ResolveMember, which strips the optional mark, searches the value's type and
 * its bases, and checks that the member can be accessed in the direction of the conversion. The
 * result keeps raw pointers into the type descriptions, so these must outlive the binding.
 */
#include "lua_bridge/lua_marshal_binding.h"

#include <fmt/format.h>

#include "lua_bridge/zlua_exceptions.h"
#include "platform/engine/type_info.h"

namespace ZLua {
namespace {

// The kinds whose value is spread over listed members. Resolve demands a non-empty list for these
// two and drops the list for the others.
bool IsCompositeType(LuaMarshalType type) {
    return type == LuaMarshalType::UnpackedValues || type == LuaMarshalType::Table;
}

[[noreturn]] void Fail(const std::string& message) {
    throw LuaMarshalAsConfigurationException(message);
}

// Fields stored in scenes are fields even when described without the field mark.
bool IsField(const Platform::MemberInfo& member) {
    return member.isField || member.serialized;
}

// Walks from the value's type towards its root, so a member of a derived type hides one of the
// same name in a base. `declaring` is written only on a match, and a null type skips the loop and
// yields null.
const Platform::MemberInfo* FindInstanceMember(const Platform::TypeInfo* type, std::string_view name,
                                               const Platform::TypeInfo*& declaring) {
    for (const Platform::TypeInfo* t = type; t != nullptr; t = t->base) {
        for (const Platform::MemberInfo& member : t->members) {
            if (member.name == name) {
                declaring = t;
                return &member;
            }
        }
    }
    return nullptr;
}

// Called once the name has matched nothing but a static member; the text differs for fields and
// properties.
[[noreturn]] void FailNotInstance(const Platform::MemberInfo& member, const std::string& name,
                                  const LuaMarshalSite& site) {
    if (IsField(member)) {
        Fail(fmt::format("zlua: composite member '{}' is not a public instance field ({}.{})", name,
                         site.ownerName, site.memberName));
    }
    Fail(fmt::format("zlua: composite member '{}' is not a usable public instance property ({}.{})", name,
                     site.ownerName, site.memberName));
}

LuaMarshalMemberBinding ResolveMember(const std::string& entry, LuaMarshalType type,
                                      const LuaMarshalSite& site) {
    // Must come first, because back() on an empty string is undefined.
    if (entry.empty()) {
        Fail(fmt::format("zlua: empty Members entry on {}.{}", site.ownerName, site.memberName));
    }
    const bool optional = entry.back() == '?';
    // A lone "?" would leave an empty member name after the mark is cut off.
    if (optional && entry.size() == 1) {
        Fail(fmt::format("zlua: invalid optional Members entry on {}.{}", site.ownerName, site.memberName));
    }
    // Each unpacked member takes a fixed stack slot, as StackSlots counts them, so none of them
    // can be left out.
    if (optional && type == LuaMarshalType::UnpackedValues) {
        Fail(fmt::format("zlua: UnpackedValues does not support optional member suffix '?' ({}.{})",
                         site.ownerName, site.memberName));
    }
    // "hp?" becomes ClrName "hp" with IsOptional true; "hp" is kept whole with IsOptional false.
    // The lookup below fills in Member and Declaring.
    LuaMarshalMemberBinding member{optional ? entry.substr(0, entry.size() - 1) : entry, optional, nullptr};
    member.Member = FindInstanceMember(site.valueType, member.ClrName, member.Declaring);
    // This second lookup only picks the error: a static member of that name is reported as not
    // being an instance member, any other name as not found. Both paths throw, so Member is
    // non-null below.
    if (member.Member == nullptr) {
        const Platform::MemberInfo* shared =
            site.valueType != nullptr ? site.valueType->FindStaticMember(member.ClrName) : nullptr;
        if (shared == nullptr) {
            Fail(fmt::format("zlua: composite member '{}' not found on {}.{}", member.ClrName, site.ownerName,
                             site.memberName));
        }
        FailNotInstance(*shared, member.ClrName, site);
    }
    const bool readable = member.Member->CanRead();
    const bool writable = member.Member->CanWrite();
    // Host to script reads the member and script to host writes it. A property with only a getter
    // therefore passes in the first direction and is refused in the second.
    const bool usable = site.direction == LuaMarshalDirection::HostToScript ? readable : writable;
    // Fields are held to more than properties: they must be both readable and writable, whatever
    // the direction.
    if (IsField(*member.Member) && !(readable && writable)) {
        Fail(fmt::format("zlua: composite member '{}' is not a public instance field ({}.{})", member.ClrName,
                         site.ownerName, site.memberName));
    }
    if (!IsField(*member.Member) && !usable) {
        Fail(fmt::format("zlua: composite member '{}' is not a usable public instance property ({}.{})",
                         member.ClrName, site.ownerName, site.memberName));
    }
    return member;
}

}  // namespace

LuaMarshalBinding::LuaMarshalBinding(LuaMarshalType type, std::vector<LuaMarshalMemberBinding> members)
    : marshalType_(type), members_(std::move(members)) {}

// Built on the first call and shared by later callers; Resolve hands out copies of it.
const LuaMarshalBinding& LuaMarshalBinding::Default() {
    static const LuaMarshalBinding binding(LuaMarshalType::Default, {});
    return binding;
}

// Three members give 3 slots for UnpackedValues but 1 for Table, where they are keys of a single
// table.
int LuaMarshalBinding::StackSlots() const {
    return marshalType_ == LuaMarshalType::UnpackedValues ? static_cast<int>(members_.size()) : 1;
}

bool LuaMarshalBinding::IsComposite() const {
    return IsCompositeType(marshalType_);
}

LuaMarshalBinding LuaMarshalBinding::Resolve(const LuaMarshalAsAttribute* attribute,
                                             const LuaMarshalSite& site) {
    if (attribute == nullptr) {
        if (site.valueIsNullable) {
            Fail(fmt::format("zlua: Nullable is only allowed with LuaMarshalType.Table ({}.{})",
                             site.ownerName, site.memberName));
        }
        return Default();
    }
    const LuaMarshalType type = attribute->MarshalType;
    const bool onMember = site.target == LuaMarshalTarget::Field || site.target == LuaMarshalTarget::Property;
    if (type == LuaMarshalType::UnpackedValues && onMember) {
        Fail(fmt::format("zlua: UnpackedValues is not supported on fields/properties ({}.{})", site.ownerName,
                         site.memberName));
    }
    // After this check a nullable value can only be a Table, which is why the next message names
    // that kind outright.
    if (site.valueIsNullable && type != LuaMarshalType::Table) {
        Fail(fmt::format("zlua: Nullable is only allowed with LuaMarshalType.Table ({}.{})", site.ownerName,
                         site.memberName));
    }
    // Values without members (numbers, texts, enumerations) have no table form to stand for them.
    if (site.valueIsNullable && (site.valueType == nullptr || site.valueType->isEnum)) {
        Fail(fmt::format("zlua: missing specialized Table writer for Nullable<{}>", site.valueTypeName));
    }
    // Members listed for a non-composite kind are neither checked nor kept.
    if (!IsCompositeType(type)) {
        return LuaMarshalBinding(type, {});
    }
    if (attribute->Members.empty()) {
        Fail(fmt::format("zlua: LuaMarshalType.{} requires non-empty Members ({}.{})",
                         LuaMarshalTypeName(type), site.ownerName, site.memberName));
    }
    std::vector<LuaMarshalMemberBinding> members;
    members.reserve(attribute->Members.size());
    // The order of the list is preserved and duplicates are not merged, so for UnpackedValues the
    // index of an entry is also its slot offset. The first bad entry throws and no partial binding
    // is returned.
    for (const std::string& entry : attribute->Members) {
        members.push_back(ResolveMember(entry, type, site));
    }
    return LuaMarshalBinding(type, std::move(members));
}

}  // namespace ZLua
