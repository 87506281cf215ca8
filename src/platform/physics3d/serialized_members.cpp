/*
 * Finds each name in the type's member list and sets its serialized flag, leaving the other
 * members as they were.
 */
#include "platform/physics3d/serialized_members.h"

#include <algorithm>
#include <string>

#include "base/exceptions.h"

namespace Platform {

void MarkSerialized(TypeInfo& type, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        const auto member = std::find_if(type.members.begin(), type.members.end(),
                                         [name](const MemberInfo& m) { return m.name == name; });
        // Read-only members are refused, since a stored value could not be loaded back. Names
        // earlier in the list stay marked.
        if (member == type.members.end() || !member->CanWrite()) {
            throw System::ArgumentException("no writable member " + std::string(name) + " of " +
                                            type.fullName);
        }
        member->serialized = true;
    }
}

}  // namespace Platform
